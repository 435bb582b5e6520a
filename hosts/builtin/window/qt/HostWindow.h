// The built-in host's own window: the open presentations as tabs, the active
// one current, and its slides as numbered thumbnails in their scheme colours.
// It follows the model through an observer, change by change: a change
// touches only the tabs it concerns, and only the thumbnails in view are
// painted, so the window costs the same at ten slides as at ten thousand.
#pragma once

#include "hosts/builtin/MemoryBackend.h"
#include "hosts/builtin/window/PresentationTabs.h"

#include <QFont>
#include <QMainWindow>
#include <QStaticText>
#include <QWidget>

#include <memory>
#include <unordered_map>
#include <vector>

class QAction;
class QLabel;
class QScrollArea;

namespace pphost::window {

// Draws the slides of one presentation as a grid of numbered thumbnails,
// those in view only.
class SlideSorter : public QWidget {
    Q_OBJECT
public:
    explicit SlideSorter(QWidget* parent = nullptr);

    // The slides shown (none when null); the list stays the model's. Told
    // after every change of the model, since a change may move the list.
    void SetSlides(const SlideList* slides);
    const SlideList& Slides() const;
    // Where thumbnail i (0-based) is drawn, in this widget's coordinates.
    QRect ThumbnailRect(int i) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The texts of one thumbnail, laid out once.
    struct Texts {
        QStaticText number, title;
    };
    const Texts& TextsAt(int position);
    void PrepareFonts();
    int Rows(int width) const;

    const SlideList* slides_ = nullptr;
    int rows_ = 1;  // at the present width
    QFont numberFont_, titleFont_, textFont_;
    QStaticText subtitle_, bullet_, secondBullet_;
    std::unordered_map<int, Texts> texts_;  // by position, of the thumbnails painted lately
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
    void FollowInTabs(const MemoryBackend::Change& change);
    void RebuildTabs();
    void ShowActive();
    void TabChosen(int index);

    MemoryBackend& model_;
    MemoryBackend::ObserverId observer_;
    PresentationTabs* tabs_;
    QScrollArea* scroll_;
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

}  // namespace pphost::window
