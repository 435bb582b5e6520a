// The open presentations as a strip of tabs: one tab per presentation with
// its name, the current one selected, drawn by the style as a tab bar's tabs.
// QTabBar sizes every tab again at each tab added, removed or made current
// while it is shown; here a tab is measured once, when it comes, the tabs'
// edges are summed again only from the first one that moved, and a paint or
// a click finds the tabs it concerns by binary search. So a change costs the
// same with three thousand tabs as with three.
#pragma once

#include "hosts/builtin/Backend.h"

#include <QString>
#include <QWidget>

#include <vector>

class QToolButton;

namespace pphost::window {

class PresentationTabs : public QWidget {
    Q_OBJECT
public:
    explicit PresentationTabs(QWidget* parent = nullptr);

    int Count() const { return static_cast<int>(tabs_.size()); }
    QString Text(int index) const { return tabs_.at(static_cast<std::size_t>(index)).name; }
    PresentationId Presentation(int index) const { return tabs_.at(static_cast<std::size_t>(index)).presentation; }
    // The selected tab, or -1 when there is none.
    int Current() const { return current_; }

    // At index, or at the end when index is past it.
    void Insert(int index, PresentationId presentation, const QString& name);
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
    struct Tab {
        PresentationId presentation;
        QString name;
        int width;
    };

    int MeasuredWidth(const QString& name) const;
    void Measure();
    // The right edge of tab index in the strip, the tabs before it summed as needed.
    int EndOf(int index) const;
    int StartOf(int index) const { return index == 0 ? 0 : EndOf(index - 1); }
    int StripWidth() const { return tabs_.empty() ? 0 : EndOf(Count() - 1); }
    // The tabs' room: the widget less the scroll buttons when they are shown.
    int Room() const;
    void MovedFrom(int index);
    void ScrollTo(int offset);
    void ScrollBy(int tabs);
    void KeepCurrentInView();
    void PlaceButtons();

    std::vector<Tab> tabs_;
    mutable std::vector<int> ends_;  // ends_[i]: the right edge of tab i, valid below validEnds_
    mutable int validEnds_ = 0;
    int current_ = -1;
    int offset_ = 0;  // how far the strip is scrolled to the left
    int height_ = 0;  // every tab's
    QToolButton* left_;
    QToolButton* right_;
};

}  // namespace pphost::window
