// The built-in host's own window: the open presentations as tabs, the active
// one current, and its slides as numbered thumbnails in their scheme colours.
// It follows the model through an observer, change by change: a change
// touches only the tabs it concerns, and only the thumbnails in view are
// painted, so the window costs the same at ten slides as at ten thousand.
#pragma once

#include "hosts/builtin/MemoryBackend.h"
#include "hosts/builtin/window/PresentationTabs.h"
#include "hosts/builtin/window/ThumbnailContents.h"
#include "hosts/builtin/window/ThumbnailLayout.h"
#include "hosts/builtin/window/ViewScroll.h"

#include <QAbstractScrollArea>

#include <QFont>
#include <QMainWindow>
#include <QStaticText>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

class QAction;
class QLabel;

namespace hosts::builtin::window {

// Draws the slides of one presentation as a grid of numbered thumbnails,
// those in view only. A virtual view: the scroll range is computed from the
// grid, so that the last of a million slides in one column is as near as
// the first; no widget is as tall as the grid.
class SlideSorter : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit SlideSorter(QWidget* parent = nullptr);

    // The slides shown (none when null); the list stays the model's. Told
    // after every change of the model, since a change may move the list.
    void SetSlides(const SlideList* slides);
    const SlideList& Slides() const;
    // Where thumbnail i (0-based) is drawn, in the viewport's coordinates
    // (far outside it, at an int's end, when it is far out of view).
    QRect ThumbnailRect(std::size_t i) const;
    // Slide i's thumbnail, number and shadow drawn again; or every one from
    // position on, which moved.
    void UpdateSlide(std::size_t i);
    void UpdateFrom(std::size_t position);
    // How far the view is scrolled down, in pixels of the grid.
    std::int64_t Offset() const { return offset_; }
    void ScrollToOffset(std::int64_t offset);
    thumbnails::Grid Layout() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    const QStaticText& Prepared(const std::string& text, thumbnails::Font font);
    const QFont& FontOf(thumbnails::Font font) const;
    void PrepareFonts();
    // The scroll bar's range and position for the grid and the offset.
    void UpdateRange();
    // How many digits the largest number of count slides has.
    static int Digits(std::size_t count);
    ScrollRange Range() const;

    const SlideList* slides_ = nullptr;
    std::size_t count_ = 0;  // as the range was last set for
    std::int64_t offset_ = 0;
    bool settingBar_ = false;  // the bar moved by the view, not by the user
    int digitWidth_ = 0;       // the widest digit's, in the number font
    QFont numberFont_, titleFont_, textFont_;
    std::unordered_map<std::string, QStaticText> texts_[3];  // by font, of the thumbnails painted lately
};

class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HostWindow(MemoryBackend& model);
    ~HostWindow() override;

    PresentationTabs* Tabs() const { return tabs_; }
    SlideSorter* Sorter() const { return sorter_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void AddMenus();
    // A menu item's command, one at a time with every other: as a client's
    // call is, after the command that runs now.
    void RunFromMenu(void (HostWindow::*command)());
    void AddPresentationFromMenu();
    void AddSlideFromMenu();
    void CloseActiveFromMenu();
    void ShowNextFromMenu();
    void ShowPreviousFromMenu();
    void ActivateBy(int step);
    void QuitFromMenu();
    // The items that need an active presentation, or two, are enabled when there is one.
    void EnableMenuItems();

    void Follow(const MemoryBackend::Change& change);
    void ShowActive();
    void TabChosen(int index);

    MemoryBackend& model_;
    MemoryBackend::ObserverId observer_;
    PresentationTabs* tabs_;
    SlideSorter* sorter_;
    QLabel* empty_;
    QLabel* status_;
    QAction* addSlide_ = nullptr;
    QAction* closeActive_ = nullptr;
    QAction* showNext_ = nullptr;
    QAction* showPrevious_ = nullptr;
    // While the window is hidden the tabs and texts are left as they are,
    // and brought up to date once, when it is shown.
    bool stale_ = false;
};

// The in-memory backend with the host's window attached; the window goes
// with the backend. Needs a QApplication.
std::unique_ptr<Backend> MakeWindowedBackend();

// 0x00BBGGRR as a colour.
QColor FromBgr(std::int32_t bgr);

}  // namespace hosts::builtin::window
