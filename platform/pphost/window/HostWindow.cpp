/*
 * Shows the state of a MemoryBackend in a Qt window and sends the user's few actions back to it.
 * The model is the single source of truth: its observer calls Refresh, which rebuilds the tabs,
 * thumbnails, title, status and visibility from the model's state. Choosing a tab or closing the
 * window changes the model, and the display follows from there. A flag keeps the tab changes made
 * by Refresh itself from being taken for the user's. The backend made at the end owns its window
 * and deletes it before its own model part goes.
 */
#include "HostWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace pphost::window {
namespace {

constexpr int kThumbWidth = 240;
constexpr int kThumbHeight = 180;  // 4:3
constexpr int kGap = 28;
constexpr int kNumberWidth = 26;  // room for the slide number left of each thumbnail

QString TitleFor(const QString& presentation) {
    return presentation.isEmpty() ? QStringLiteral("Презентации")
                                  : QStringLiteral("%1 — Презентации").arg(presentation);
}

// Russian plural of "слайд" for a count.
QString SlidesText(std::size_t count) {
    // Counts ending in 11 to 14 keep the default form whatever their last digit: 12 gives
    // "слайдов", while 21 gives "слайд" and 22 "слайда".
    const std::size_t lastTwo = count % 100, last = count % 10;
    const char* word = "слайдов";
    if (lastTwo < 11 || lastTwo > 14) {
        if (last == 1)
            word = "слайд";
        else if (last >= 2 && last <= 4)
            word = "слайда";
    }
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(word));
}

}  // namespace

QColor FromBgr(std::int32_t bgr) {
    // Red is the lowest byte, the reverse of Qt's own packed order: 0x00FF8000 gives red 0, green
    // 128, blue 255.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// ---- SlideSorter ----------------------------------------------------------------

SlideSorter::SlideSorter(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xE6, 0xE6, 0xE6));
    setPalette(palette);
}

void SlideSorter::SetSlides(std::vector<MemoryBackend::SlideState> slides) {
    slides_ = std::move(slides);
    updateGeometry();
    // The scroll area fits this widget to its viewport but not below the minimum height, so this
    // minimum is what makes rows beyond the view reachable by scrolling.
    setMinimumHeight(heightForWidth(width()));
    update();
}

int SlideSorter::Columns(int width) const {
    // Each column takes 26 + 240 + 28 = 294 pixels after the first gap, so a width of 920 gives
    // 892 / 294 = 3 columns. At least one is returned however narrow the widget, because callers
    // divide by the result.
    return std::max(1, (width - kGap) / (kNumberWidth + kThumbWidth + kGap));
}

QRect SlideSorter::ThumbnailRect(int i) const {
    const int columns = Columns(width());
    const int row = i / columns, column = i % columns;
    // With three columns, i = 4 falls in row 1, column 1: left is 28 + 294 + 26 = 348 and top is
    // 28 + 208 = 236.
    return QRect(kGap + column * (kNumberWidth + kThumbWidth + kGap) + kNumberWidth, kGap + row * (kThumbHeight + kGap),
                 kThumbWidth, kThumbHeight);
}

QSize SlideSorter::sizeHint() const {
    // Exactly wide enough for three columns: 28 + 3 * 294 = 910, which Columns turns back into 3.
    const int width = kGap + 3 * (kNumberWidth + kThumbWidth + kGap);
    return QSize(width, heightForWidth(width));
}

int SlideSorter::heightForWidth(int width) const {
    const int count = static_cast<int>(slides_.size());
    // Rounds up, so that 7 slides in 3 columns take (7 + 2) / 3 = 3 rows and a height of 28 + 3 *
    // 208 = 652. With no slides the height of one row remains.
    const int rows = std::max(1, (count + Columns(width) - 1) / Columns(width));
    return kGap + rows * (kThumbHeight + kGap);
}

void SlideSorter::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new width can change the number of columns, and with it the rows and the height needed.
    setMinimumHeight(heightForWidth(width()));
}

void SlideSorter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    QFont numberFont = font();
    numberFont.setPointSizeF(10);
    QFont titleFont = font();
    titleFont.setPointSizeF(15);
    titleFont.setBold(true);
    QFont textFont = font();
    textFont.setPointSizeF(10);

    for (int i = 0; i < static_cast<int>(slides_.size()); ++i) {
        const auto& slide = slides_[static_cast<std::size_t>(i)];
        const QRect thumb = ThumbnailRect(i);

        // A soft shadow, then the slide itself.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 40));
        painter.drawRect(thumb.translated(3, 3));
        // Scheme colours are taken by index: 0 fills the slide, 1 draws its text, 3 its title and
        // 5 the rule, so the array must hold at least six.
        painter.setBrush(FromBgr(slide.colors[0]));
        painter.drawRect(thumb);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 1));
        // Qt draws a one-pixel outline a pixel past the rectangle's right and bottom edges;
        // shrinking it keeps the border on the slide.
        painter.drawRect(thumb.adjusted(0, 0, -1, -1));

        painter.setPen(QColor(0x40, 0x40, 0x40));
        painter.setFont(numberFont);
        painter.drawText(QRect(thumb.left() - kNumberWidth, thumb.top(), kNumberWidth - 6, 20),
                         Qt::AlignRight | Qt::AlignTop, QString::number(i + 1));

        // The words on a thumbnail come from the slide's position and layout number; no text is
        // read from the slide.
        const QString title = QStringLiteral("Слайд %1").arg(i + 1);
        const QRect inner = thumb.adjusted(16, 14, -16, -14);
        painter.setFont(titleFont);
        painter.setPen(FromBgr(slide.colors[3]));
        // The inner area is 152 pixels high, so the title's box ends 80 pixels down and the
        // subtitle's starts at 84, either side of the middle.
        if (slide.layout == 1) {
            // Title slide: title and subtitle in the middle.
            painter.drawText(inner.adjusted(0, 0, 0, -inner.height() / 2 + 4), Qt::AlignHCenter | Qt::AlignBottom,
                             title);
            painter.setFont(textFont);
            painter.setPen(FromBgr(slide.colors[1]));
            painter.drawText(inner.adjusted(0, inner.height() / 2 + 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                             QStringLiteral("Подзаголовок слайда"));
        } else {
            painter.drawText(inner, Qt::AlignLeft | Qt::AlignTop, title);
            // An accent rule under the title.
            painter.fillRect(QRect(inner.left(), inner.top() + 34, inner.width(), 2), FromBgr(slide.colors[5]));
            painter.setFont(textFont);
            painter.setPen(FromBgr(slide.colors[1]));
            const QRect body = inner.adjusted(0, 48, 0, 0);
            painter.drawText(body, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("•  Текст слайда"));
            if (slide.layout == 2)
                painter.drawText(body.adjusted(0, 22, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                                 QStringLiteral("•  Второй пункт"));
        }
    }
}

// ---- HostWindow ---------------------------------------------------------------------

HostWindow::HostWindow(MemoryBackend& model) : model_(model) {
    setObjectName(QStringLiteral("PresentationHostWindow"));
    // The host's window never keeps the program running, and the user
    // closing it only hides it.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(920, 620);

    QMenu* file = menuBar()->addMenu(QStringLiteral("Файл"));
    file->addAction(QStringLiteral("Скрыть окно"), this, &QWidget::close);
    // The rest is done through automation; the menus say what the window is.
    const auto offer = [this](const char* menu, const char* item) {
        menuBar()->addMenu(QString::fromUtf8(menu))->addAction(QString::fromUtf8(item))->setEnabled(false);
    };
    offer("Правка", "Отменить");
    offer("Вид", "Сортировщик слайдов");
    offer("Вставка", "Новый слайд");
    offer("Показ слайдов", "С начала");

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(0);

    tabs_ = new QTabBar(central);
    tabs_->setDocumentMode(true);
    tabs_->setExpanding(false);
    layout->addWidget(tabs_);

    // Made without a parent because setWidget hands it to the scroll area, which then owns it.
    sorter_ = new SlideSorter;
    scroll_ = new QScrollArea(central);
    scroll_->setWidget(sorter_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    layout->addWidget(scroll_, 1);

    empty_ = new QLabel(QStringLiteral("Нет открытых презентаций"), central);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setStyleSheet(QStringLiteral("color: #707070; font-size: 16pt;"));
    layout->addWidget(empty_, 1);

    setCentralWidget(central);
    status_ = new QLabel(this);
    statusBar()->addWidget(status_);

    connect(tabs_, &QTabBar::currentChanged, this, &HostWindow::TabChosen);
    // Registered only once every widget exists, since Refresh touches them all.
    observer_ = model_.AddObserver([this] { Refresh(); });
    Refresh();
}

HostWindow::~HostWindow() {
    // The observer holds a bare pointer to this window, so it must be removed while the model
    // still lives.
    model_.RemoveObserver(observer_);
}

void HostWindow::Refresh() {
    // Adding, removing and selecting tabs makes the tab bar emit currentChanged. While the flag is
    // set TabChosen ignores that, so a refresh cannot activate a presentation by itself.
    refreshing_ = true;
    const auto& presentations = model_.State();
    const auto active = model_.ActivePresentation();

    while (tabs_->count() > static_cast<int>(presentations.size())) tabs_->removeTab(tabs_->count() - 1);
    while (tabs_->count() < static_cast<int>(presentations.size())) tabs_->addTab(QString());
    const MemoryBackend::PresentationState* shown = nullptr;
    for (int i = 0; i < static_cast<int>(presentations.size()); ++i) {
        const auto& presentation = presentations[static_cast<std::size_t>(i)];
        tabs_->setTabText(i, QString::fromStdString(presentation.name));
        // The id travels with the tab, so TabChosen finds the presentation without relying on its
        // name, which may repeat.
        tabs_->setTabData(i, QVariant::fromValue<qulonglong>(presentation.id));
        if (active == presentation.id) {
            tabs_->setCurrentIndex(i);
            shown = &presentation;
        }
    }
    tabs_->setVisible(!presentations.empty());
    scroll_->setVisible(shown != nullptr);
    empty_->setVisible(shown == nullptr);
    // The sorter gets its own copy of the slides, because it paints later, when the model's list
    // may have changed.
    sorter_->SetSlides(shown ? shown->slides : std::vector<MemoryBackend::SlideState>{});

    const QString name = shown ? QString::fromStdString(shown->name) : QString();
    setWindowTitle(TitleFor(name));
    status_->setText(shown ? QStringLiteral("%1 · %2").arg(name, SlidesText(shown->slides.size()))
                           : QStringLiteral("Готово"));
    refreshing_ = false;

    // Acts only on a difference, so an ordinary change in the model does not show or hide the
    // window again.
    if (model_.Visible() != isVisible()) setVisible(model_.Visible());
}

void HostWindow::TabChosen(int index) {
    // The index is -1 when the tab bar has no current tab left.
    if (refreshing_ || index < 0) return;
    model_.Activate(static_cast<PresentationId>(tabs_->tabData(index).toULongLong()));
}

void HostWindow::closeEvent(QCloseEvent* event) {
    event->accept();  // hidden, not destroyed: the host keeps running
    // Without this the model would still count as visible, and the next Refresh would show the
    // window again.
    model_.SetVisible(false);
}

namespace {

// The base model is complete before the window is built on it, and the destructor body runs before
// the base goes, so the window can use the model at both ends of its life.
class WindowedBackend final : public MemoryBackend {
public:
    WindowedBackend() : window_(new HostWindow(*this)) {}
    ~WindowedBackend() override {
        // Widgets can only go while Qt is there; once the application object
        // has gone, so has everything the window could still hold on to.
        if (QCoreApplication::instance()) delete window_;
    }

private:
    HostWindow* window_;
};

}  // namespace

std::unique_ptr<Backend> MakeWindowedBackend() {
    return std::make_unique<WindowedBackend>();
}

}  // namespace pphost::window
