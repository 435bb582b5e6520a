#include "hosts/builtin/window/qt/HostWindow.h"

#include "hosts/builtin/window/ThumbnailLayout.h"
#include "platform/vcl/ClickDispatch.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace pphost::window {
namespace {

QString TitleFor(const QString& presentation) {
    return presentation.isEmpty() ? QStringLiteral("Презентации")
                                  : QStringLiteral("%1 — Презентации").arg(presentation);
}

// Russian plural of "слайд" for a count.
QString SlidesText(std::size_t count) {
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
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// ---- SlideSorter ----------------------------------------------------------------

SlideSorter::SlideSorter(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xE6, 0xE6, 0xE6));
    setPalette(palette);
    PrepareFonts();
}

void SlideSorter::PrepareFonts() {
    numberFont_ = font();
    numberFont_.setPointSizeF(10);
    titleFont_ = font();
    titleFont_.setPointSizeF(15);
    titleFont_.setBold(true);
    textFont_ = font();
    textFont_.setPointSizeF(10);
    const auto prepared = [this](const QString& text) {
        QStaticText staticText(text);
        staticText.setTextFormat(Qt::PlainText);
        staticText.prepare(QTransform(), textFont_);
        return staticText;
    };
    subtitle_ = prepared(QStringLiteral("Подзаголовок слайда"));
    bullet_ = prepared(QStringLiteral("•  Текст слайда"));
    secondBullet_ = prepared(QStringLiteral("•  Второй пункт"));
    texts_.clear();
}

void SlideSorter::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) PrepareFonts();
}

const SlideSorter::Texts& SlideSorter::TextsAt(int position) {
    if (const auto found = texts_.find(position); found != texts_.end()) return found->second;
    // Only what was painted lately is kept: a window shows a few dozen at most.
    if (texts_.size() >= 512) texts_.clear();
    Texts texts{QStaticText(QString::number(position + 1)), QStaticText(QStringLiteral("Слайд %1").arg(position + 1))};
    texts.number.setTextFormat(Qt::PlainText);
    texts.number.prepare(QTransform(), numberFont_);
    texts.title.setTextFormat(Qt::PlainText);
    texts.title.prepare(QTransform(), titleFont_);
    return texts_.emplace(position, std::move(texts)).first->second;
}

void SlideSorter::SetSlides(const SlideList* slides) {
    slides_ = slides;
    const int rows = Rows(width());
    if (rows != rows_) {
        rows_ = rows;
        updateGeometry();
        setMinimumHeight(heightForWidth(width()));
    }
}

const SlideList& SlideSorter::Slides() const {
    static const SlideList none;
    return slides_ ? *slides_ : none;
}

int SlideSorter::Rows(int width) const {
    return thumbnails::Rows(static_cast<int>(Slides().size()), width);
}

QRect SlideSorter::ThumbnailRect(int i) const {
    const thumbnails::Box box = thumbnails::At(i, width());
    return QRect(box.left, box.top, box.width, box.height);
}

QSize SlideSorter::sizeHint() const {
    const int width = thumbnails::AreaWidth(3);
    return QSize(width, heightForWidth(width));
}

int SlideSorter::heightForWidth(int width) const {
    // No taller than a widget can be: Qt refuses more, with a warning at every
    // try. The rows are bounded first, so that the height cannot overflow.
    constexpr int kMostRows = (QWIDGETSIZE_MAX - thumbnails::kGap) / thumbnails::kRowHeight;
    const int rows = Rows(width);
    return rows > kMostRows ? QWIDGETSIZE_MAX : thumbnails::AreaHeight(rows);
}

void SlideSorter::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    rows_ = Rows(width());
    setMinimumHeight(heightForWidth(width()));
}

void SlideSorter::paintEvent(QPaintEvent* event) {
    const SlideList& slides = Slides();
    if (slides.empty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    // The rows that the area to paint crosses, shadows included.
    const QRect area = event->rect();
    const int firstRow = thumbnails::FirstRowAt(area.top());
    const int lastRow = thumbnails::LastRowAt(area.bottom(), firstRow);
    const int columns = thumbnails::Columns(width());
    const auto first = static_cast<std::size_t>(firstRow) * static_cast<std::size_t>(columns);
    const auto count = static_cast<std::size_t>(lastRow - firstRow + 1) * static_cast<std::size_t>(columns);

    slides.ForEach(first, count, [&](std::size_t at, const SlideState& slide) {
        const int i = static_cast<int>(at);
        const QRect thumb = ThumbnailRect(i);
        const Texts& texts = TextsAt(i);

        // A soft shadow, then the slide itself.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 40));
        painter.drawRect(thumb.translated(3, 3));
        painter.setBrush(FromBgr(slide.colors[0]));
        painter.drawRect(thumb);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 1));
        painter.drawRect(thumb.adjusted(0, 0, -1, -1));

        // The number right-aligned in the room left of the thumbnail.
        painter.setPen(QColor(0x40, 0x40, 0x40));
        painter.setFont(numberFont_);
        painter.drawStaticText(thumb.left() - thumbnails::kNumberGap - qRound(texts.number.size().width()), thumb.top(),
                               texts.number);

        const QRect inner =
            thumb.adjusted(thumbnails::kInsetX, thumbnails::kInsetY, -thumbnails::kInsetX, -thumbnails::kInsetY);
        painter.setFont(titleFont_);
        painter.setPen(FromBgr(slide.colors[3]));
        if (slide.layout == 1) {
            // Title slide: title and subtitle in the middle.
            const QSizeF title = texts.title.size();
            const int titleBottom = inner.bottom() - inner.height() / 2 + 4;
            painter.drawStaticText(
                QPointF(inner.center().x() + 1 - title.width() / 2, titleBottom + 1 - title.height()), texts.title);
            painter.setFont(textFont_);
            painter.setPen(FromBgr(slide.colors[1]));
            painter.drawStaticText(
                QPointF(inner.center().x() + 1 - subtitle_.size().width() / 2, inner.top() + inner.height() / 2 + 8),
                subtitle_);
        } else {
            painter.drawStaticText(inner.topLeft(), texts.title);
            // An accent rule under the title.
            painter.fillRect(
                QRect(inner.left(), inner.top() + thumbnails::kRuleTop, inner.width(), thumbnails::kRuleHeight),
                FromBgr(slide.colors[5]));
            painter.setFont(textFont_);
            painter.setPen(FromBgr(slide.colors[1]));
            const QPoint body = inner.topLeft() + QPoint(0, thumbnails::kBodyTop);
            painter.drawStaticText(body, bullet_);
            if (slide.layout == 2) painter.drawStaticText(body + QPoint(0, thumbnails::kLineHeight), secondBullet_);
        }
    });
}

// ---- HostWindow ---------------------------------------------------------------------

HostWindow::HostWindow(MemoryBackend& model) : model_(model) {
    setObjectName(QStringLiteral("PresentationHostWindow"));
    // The host's window never keeps the program running, and the user
    // closing it only hides it.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(920, 620);

    AddMenus();

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(0);

    tabs_ = new PresentationTabs(central);
    layout->addWidget(tabs_);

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

    connect(tabs_, &PresentationTabs::Chosen, this, &HostWindow::TabChosen);
    observer_ = model_.AddObserver(MemoryBackend::ChangeObserver([this](const auto& change) { Follow(change); }));
    stale_ = true;
    Follow({MemoryBackend::Change::Kind::VisibilityChanged});
}

HostWindow::~HostWindow() {
    model_.RemoveObserver(observer_);
}

// ---- The menus: what the host does for a client, by hand -----------------------------

// The usual shortcuts, the same under every desktop: Qt's standard keys
// differ by platform theme, and leave Quit without one where the theme
// follows Windows.
void HostWindow::AddMenus() {
    const auto item = [this](QMenu* menu, const char* text, const QList<QKeySequence>& keys,
                             void (HostWindow::*command)()) {
        QAction* action = menu->addAction(QString::fromUtf8(text));
        action->setShortcuts(keys);
        connect(action, &QAction::triggered, this, [this, command] { RunFromMenu(command); });
        return action;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("Файл"));
    item(file, "Новая презентация", {QKeySequence(Qt::CTRL | Qt::Key_N)}, &HostWindow::AddPresentationFromMenu);
    closeActive_ =
        item(file, "Закрыть презентацию", {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_F4)},
             &HostWindow::CloseActiveFromMenu);
    file->addSeparator();
    file->addAction(QStringLiteral("Скрыть окно"), this, &QWidget::close);
    item(file, "Выход", {QKeySequence(Qt::CTRL | Qt::Key_Q)}, &HostWindow::QuitFromMenu);

    QMenu* insert = menuBar()->addMenu(QStringLiteral("Вставка"));
    // Ctrl+M, as presentation programs have it.
    addSlide_ = item(insert, "Новый слайд", {QKeySequence(Qt::CTRL | Qt::Key_M)}, &HostWindow::AddSlideFromMenu);

    QMenu* view = menuBar()->addMenu(QStringLiteral("Вид"));
    // As between the tabs of any program.
    showNext_ = item(view, "Следующая презентация",
                     {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
                     &HostWindow::ShowNextFromMenu);
    showPrevious_ =
        item(view, "Предыдущая презентация",
             {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
             &HostWindow::ShowPreviousFromMenu);
    EnableMenuItems();
}

void HostWindow::RunFromMenu(void (HostWindow::*command)()) {
    // The window may go before a command that waits runs: with the host.
    DispatchClick([window = QPointer<HostWindow>(this), command] {
        if (window) (window->*command)();
    });
}

void HostWindow::AddPresentationFromMenu() {
    model_.AddPresentation(true);
}

// A new slide at the end of the active presentation: a title slide where it
// is the first, a slide of text otherwise.
void HostWindow::AddSlideFromMenu() {
    const auto active = model_.ActivePresentation();
    if (!active) return;
    const std::size_t count = model_.SlideCount(*active);
    model_.AddSlide(*active, static_cast<int>(count + 1), count == 0 ? 1 : 2);
}

void HostWindow::CloseActiveFromMenu() {
    if (const auto active = model_.ActivePresentation()) model_.Close(*active);
}

void HostWindow::ShowNextFromMenu() {
    ActivateBy(1);
}

void HostWindow::ShowPreviousFromMenu() {
    ActivateBy(-1);
}

// The presentation step tabs away from the active one, round the ends.
void HostWindow::ActivateBy(int step) {
    const auto active = model_.ActivePresentation();
    const auto position = active ? model_.PresentationPosition(*active) : std::nullopt;
    const auto count = static_cast<long long>(model_.State().size());
    if (!position || count < 2) return;
    const long long next = ((static_cast<long long>(*position) + step) % count + count) % count;
    model_.Activate(model_.State()[static_cast<std::size_t>(next)].id);
}

// The host ends as a client's Quit ends it: every presentation closed, the
// window hidden, and every object a client holds answers as a host that has gone.
void HostWindow::QuitFromMenu() {
    model_.Quit();
}

void HostWindow::EnableMenuItems() {
    const bool active = model_.ActivePresentation().has_value();
    closeActive_->setEnabled(active);
    addSlide_->setEnabled(active);
    const bool several = active && model_.State().size() > 1;
    showNext_->setEnabled(several);
    showPrevious_->setEnabled(several);
}

void HostWindow::Follow(const MemoryBackend::Change& change) {
    using Kind = MemoryBackend::Change::Kind;
    // Any change may move the shown list in memory, so the sorter hears of
    // every one; it repaints only for a change to the slides it shows.
    const auto active = model_.ActivePresentation();
    const MemoryBackend::PresentationState* shown = active ? model_.Find(*active) : nullptr;
    const SlideList* before = &sorter_->Slides();
    sorter_->SetSlides(shown ? &shown->slides : nullptr);
    const bool ownSlides = shown && change.presentation == shown->id &&
                           (change.kind == Kind::SlideAdded || change.kind == Kind::SlidesRecoloured);
    if (ownSlides || &sorter_->Slides() != before || change.kind == Kind::Activated) sorter_->update();
    EnableMenuItems();

    if (!model_.Visible() && !isVisible()) {
        stale_ = true;
        return;
    }
    const bool wasStale = std::exchange(stale_, false);
    if (wasStale)
        RebuildTabs();
    else
        FollowInTabs(change);
    if (wasStale || change.kind != Kind::SlidesRecoloured) ShowActive();

    if (model_.Visible() != isVisible()) setVisible(model_.Visible());
}

void HostWindow::FollowInTabs(const MemoryBackend::Change& change) {
    using Kind = MemoryBackend::Change::Kind;
    switch (change.kind) {
        case Kind::PresentationAdded: {
            const auto& added = model_.State()[change.position];
            tabs_->Insert(static_cast<int>(change.position), added.id, QString::fromStdString(added.name));
            break;
        }
        case Kind::PresentationClosed:
            tabs_->Remove(static_cast<int>(change.position));
            break;
        case Kind::Quit:
            RebuildTabs();
            break;
        default:
            break;
    }
}

void HostWindow::RebuildTabs() {
    const auto& presentations = model_.State();
    tabs_->Clear();
    for (const auto& presentation : presentations)
        tabs_->Insert(tabs_->Count(), presentation.id, QString::fromStdString(presentation.name));
}

// The active presentation's tab current, its name in the title and its count below.
void HostWindow::ShowActive() {
    const auto active = model_.ActivePresentation();
    const auto position = active ? model_.PresentationPosition(*active) : std::nullopt;
    const MemoryBackend::PresentationState* shown = position ? &model_.State()[*position] : nullptr;
    tabs_->SetCurrent(position ? static_cast<int>(*position) : -1);
    tabs_->setVisible(!model_.State().empty());
    scroll_->setVisible(shown != nullptr);
    empty_->setVisible(shown == nullptr);

    const QString name = shown ? QString::fromStdString(shown->name) : QString();
    setWindowTitle(TitleFor(name));
    // The host lives in the remote's process, and everything in it goes when the remote closes.
    const QString closesWithTheRemote = QStringLiteral(" · закроется вместе с пультом");
    status_->setText(
        (shown ? QStringLiteral("%1 · %2").arg(name, SlidesText(shown->slides.size())) : QStringLiteral("Готово")) +
        closesWithTheRemote);
}

void HostWindow::TabChosen(int index) {
    model_.Activate(tabs_->Presentation(index));
}

void HostWindow::closeEvent(QCloseEvent* event) {
    event->accept();  // hidden, not destroyed: the host keeps running
    model_.SetVisible(false);
}

namespace {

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
