// The built-in host's own window: the open presentations as tabs, the active
// one current, and its slides as numbered thumbnails in their scheme colours.
// It follows the model through an observer and repaints after every change.
#pragma once

#include "MemoryBackend.h"

#include <QMainWindow>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QScrollArea;
class QTabBar;

namespace pphost::window {

// Draws the slides of one presentation as a grid of numbered thumbnails.
class SlideSorter : public QWidget {
    Q_OBJECT
public:
    explicit SlideSorter(QWidget* parent = nullptr);

    void SetSlides(std::vector<MemoryBackend::SlideState> slides);
    const std::vector<MemoryBackend::SlideState>& Slides() const { return slides_; }
    // Where thumbnail i (0-based) is drawn, in this widget's coordinates.
    QRect ThumbnailRect(int i) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int Columns(int width) const;
    std::vector<MemoryBackend::SlideState> slides_;
};

class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HostWindow(MemoryBackend& model);
    ~HostWindow() override;

    QTabBar* Tabs() const { return tabs_; }
    SlideSorter* Sorter() const { return sorter_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Refresh();
    void TabChosen(int index);

    MemoryBackend& model_;
    MemoryBackend::ObserverId observer_;
    QTabBar* tabs_;
    QScrollArea* scroll_;
    SlideSorter* sorter_;
    QLabel* empty_;
    QLabel* status_;
    bool refreshing_ = false;
};

// The in-memory backend with the host's window attached; the window goes
// with the backend. Needs a QApplication.
std::unique_ptr<Backend> MakeWindowedBackend();

// 0x00BBGGRR as a colour.
QColor FromBgr(std::int32_t bgr);

}  // namespace pphost::window
