// The open presentations as a strip of tabs (the strip's model, TabStrip.h),
// drawn by the style as a tab bar's tabs. QTabBar sizes every tab again at
// each tab added, removed or made current while it is shown; here a tab is
// measured once, when it comes.
#pragma once

#include "hosts/Backend.h"
#include "hosts/builtin/window/TabStrip.h"

#include <QString>
#include <QWidget>

#include <string>

#include <vector>

class QToolButton;

namespace hosts::builtin::window {

class PresentationTabs : public QWidget {
    Q_OBJECT
public:
    explicit PresentationTabs(QWidget* parent = nullptr);

    int Count() const { return strip_.Count(); }
    QString Text(int index) const { return QString::fromStdString(strip_.Name(index)); }
    PresentationId Presentation(int index) const { return strip_.Presentation(index); }
    // The selected tab, or -1 when there is none.
    int Current() const { return strip_.Current(); }

    // At index, or at the end when index is past it.
    void Insert(int index, PresentationId presentation, const std::string& name);
    // Nothing when there is no tab index.
    void Remove(int index);
    void Clear();
    // Selects the tab and scrolls it into view; tells no one, since the
    // caller knows.
    void SetCurrent(int index);

    // Where tab index is drawn now, in this widget's coordinates (outside
    // the widget when it is scrolled out of view).
    QRect TabRect(int index) const;
    // The tab drawn at that point, or -1.
    int TabAt(QPoint point) const;

    // The strip's model, changed by the window (TabsFollow.h), which then calls Changed().
    TabStrip& Strip() { return strip_; }
    // A tab's width for that name, as a tab bar sizes it.
    int MeasuredWidth(const std::string& name) const;
    // The geometry, the buttons and the drawing after any change of the strip.
    void Changed();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The user chose the tab (a click, the arrow keys).
    void Chosen(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Measure();

    TabStrip strip_;
    int height_ = 0;  // every tab's
    QToolButton* left_;
    QToolButton* right_;
};

}  // namespace hosts::builtin::window
