/*
 * Shows the in-memory model's presentations in a Qt window and turns menu, tab, key and wheel
 * input into calls on the model or into scrolling. Data runs one way: a command or a chosen tab
 * changes the model, the model reports the change to Follow, and Follow brings sorter, menus, tabs
 * and texts into line. The sorter borrows the shown slide list and keeps a 64-bit scroll offset,
 * from which the scroll bar is set and the cells in view are painted. After a change the sorter
 * must be given the list again before it lays out or paints.
 */
#include "hosts/builtin/window/qt/HostWindow.h"

#include "hosts/builtin/window/TabsFollow.h"
#include "hosts/builtin/window/ThumbnailContents.h"
#include "hosts/builtin/window/WindowTexts.h"
#include "platform/vcl/ClickDispatch.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <utility>

namespace hosts::builtin::window {

// Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255. The top byte is
// ignored.
QColor FromBgr(std::int32_t bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// ---- SlideSorter ----------------------------------------------------------------

SlideSorter::SlideSorter(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // Focus by click and by Tab, without which the scrolling keys would not reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAccessibleName(QStringLiteral("Слайды"));
    // The viewport fills itself with the view's colour before each paint, so paintEvent draws
    // thumbnails only and can return at once for an empty list.
    viewport()->setAutoFillBackground(true);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, FromBgr(thumbnails::kViewBackground));
    viewport()->setPalette(palette);
    viewport()->setBackgroundRole(QPalette::Window);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // The user's drag or click on the bar; the bar's end is the grid's.
        if (!settingBar_) ScrollToOffset(Range().OffsetAt(value));
    });
    PrepareFonts();
}

// The order matters: the digit width is measured in the new number font, the prepared texts go
// because they were laid out in the old fonts, and the range comes last because the digit width
// decides the room left of the thumbnails and so the grid.
void SlideSorter::PrepareFonts() {
    const auto sized = [this](thumbnails::Font kind, bool bold) {
        QFont font = this->font();
        font.setPixelSize(thumbnails::FontPixels(kind));
        font.setBold(bold);
        return font;
    };
    numberFont_ = sized(thumbnails::Font::Number, false);
    titleFont_ = sized(thumbnails::Font::Title, true);
    textFont_ = sized(thumbnails::Font::Text, false);
    // The widest digit, as it is drawn (its ink may reach past its advance).
    const QFontMetricsF metrics(numberFont_);
    qreal widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = std::max(
            {widest, metrics.horizontalAdvance(QLatin1Char(digit)), metrics.boundingRect(QLatin1Char(digit)).right()});
    // Rounded up, so that a widest digit of 7.2 pixels gets 8 and numbers are not cut short by a
    // fraction per digit.
    digitWidth_ = static_cast<int>(std::ceil(widest));
    for (auto& texts : texts_) texts.clear();
    UpdateRange();
    viewport()->update();
}

const QFont& SlideSorter::FontOf(thumbnails::Font font) const {
    return font == thumbnails::Font::Title ? titleFont_ : font == thumbnails::Font::Number ? numberFont_ : textFont_;
}

void SlideSorter::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) PrepareFonts();
}

// Returns the text laid out in that font, from the cache or newly made. The reference holds until
// the cache of that font is cleared, which a later call may do, so a caller draws with it at once
// and does not keep it.
const QStaticText& SlideSorter::Prepared(const std::string& text, thumbnails::Font font) {
    auto& texts = texts_[static_cast<int>(font)];
    if (const auto found = texts.find(text); found != texts.end()) return found->second;
    // Only what was painted lately is kept: a window shows a few dozen at most.
    if (texts.size() >= 512) texts.clear();
    QStaticText prepared(QString::fromStdString(text));
    // Without this a name or title containing something like <b> could be taken for rich text and
    // lose its tags.
    prepared.setTextFormat(Qt::PlainText);
    // Laid out here in the font it is later painted in; with another font set on the painter Qt
    // would have to lay it out again.
    prepared.prepare(QTransform(), FontOf(font));
    return texts.emplace(text, std::move(prepared)).first->second;
}

// Takes the list even when the count is the same, since its address may be new. With an equal
// count the grid is unchanged and nothing is repainted here; a change in what the slides show is
// repainted by the caller.
void SlideSorter::SetSlides(const SlideList* slides) {
    slides_ = slides;
    if (Slides().size() == count_) return;
    // One more digit widens the numbers' room, and moves every thumbnail.
    const int room = Layout().NumberRoomWidth();
    // The room as it was for the old count_, so this must run before UpdateRange overwrites
    // count_. Both sides use the present digit width, so only a different number of digits makes
    // them differ.
    const int roomBefore =
        thumbnails::Grid(viewport()->width(), count_, Digits(count_) * digitWidth_ + 1).NumberRoomWidth();
    UpdateRange();
    if (room != roomBefore) viewport()->update();
}

// The number text is asked for by 0-based position, hence count - 1; for no slides 0 is passed, as
// the unsigned subtraction would wrap round to a huge position.
int SlideSorter::Digits(std::size_t count) {
    return static_cast<int>(thumbnails::NumberText(count == 0 ? 0 : count - 1).size());
}

// Repaints the full width from the top of that position's cell down, because later slides shift
// along the row and into the rows below. Scrolled to 500, a cell at 300 gives -200, raised to 0:
// the whole viewport is redrawn. A cell below the view needs nothing.
void SlideSorter::UpdateFrom(std::size_t position) {
    const std::int64_t top = Layout().CellAt(position).top - offset_;
    if (top >= viewport()->height()) return;
    const int from = static_cast<int>(std::max<std::int64_t>(0, top));
    viewport()->update(QRect(0, from, viewport()->width(), viewport()->height() - from));
}

// The shared empty list spares callers a null check, and its one fixed address lets Follow tell
// "none" from a real list by comparing pointers.
const SlideList& SlideSorter::Slides() const {
    static const SlideList none;
    return slides_ ? *slides_ : none;
}

// Computed anew at each call from the viewport's width, the count and the digit width, so there is
// no stored layout to go out of date after a resize or a change.
thumbnails::Grid SlideSorter::Layout() const {
    const std::size_t count = Slides().size();
    return thumbnails::Grid(viewport()->width(), count, Digits(count) * digitWidth_ + 1);
}

ScrollRange SlideSorter::Range() const {
    return ScrollRange(Layout().Height(), viewport()->height());
}

// To be called whenever the grid or the viewport changes size. The offset is clamped first, since
// a shorter grid or a taller viewport may leave it past the end. It does not repaint; that is left
// to the caller.
void SlideSorter::UpdateRange() {
    count_ = Slides().size();
    const ScrollRange range = Range();
    offset_ = range.Clamped(offset_);
    // setRange and setValue may both emit valueChanged. The flag keeps that handler from turning
    // the bar's position, which may be coarser than a pixel, back into an offset.
    settingBar_ = true;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, range.BarMost());
    bar->setPageStep(range.BarPage());
    // Where one step of the bar covers more pixels than a line, the division gives 0 and the bar's
    // arrows would do nothing; 1 is the least.
    bar->setSingleStep(static_cast<int>(std::max<std::int64_t>(1, kScrollLine / range.Unit())));
    bar->setValue(range.BarAt(offset_));
    settingBar_ = false;
}

// Keys, wheel and bar all scroll through here, so the clamping is done in one place and any offset
// may be passed. An offset that ends up unchanged costs no repaint.
void SlideSorter::ScrollToOffset(std::int64_t offset) {
    const ScrollRange range = Range();
    offset = range.Clamped(offset);
    if (offset != offset_) {
        offset_ = offset;
        viewport()->update();
    }
    settingBar_ = true;
    // Set even when the offset did not change, so that the bar returns to the place that matches
    // the offset after a drag.
    verticalScrollBar()->setValue(range.BarAt(offset_));
    settingBar_ = false;
}

void SlideSorter::scrollContentsBy(int, int) {
    // The offset follows the bar in its valueChanged; everything else is drawn anew.
}

QRect SlideSorter::ThumbnailRect(std::size_t i) const {
    const thumbnails::Box box = Layout().At(i);
    // Half of an int's range leaves room for QRect to add the height without overflow, while the
    // result is still far outside any viewport.
    const std::int64_t top = std::clamp<std::int64_t>(box.top - offset_, INT_MIN / 2, INT_MAX / 2);
    return QRect(box.left, static_cast<int>(top), box.width, box.height);
}

// Takes the whole cell, not the thumbnail's box, so that the number and the shadow are redrawn
// too. A cell 150 high with its top at -150 is just out of view and skipped; at -149 one row of
// pixels still shows. The test also keeps far-off tops from being cut down to an int.
void SlideSorter::UpdateSlide(std::size_t i) {
    const thumbnails::Box cell = Layout().CellAt(i);
    const std::int64_t top = cell.top - offset_;
    if (top >= viewport()->height() || top + cell.height <= 0) return;
    viewport()->update(QRect(cell.left, static_cast<int>(top), cell.width, cell.height));
}

// Room for three columns and two rows of thumbnails, whatever is shown.
QSize SlideSorter::sizeHint() const {
    const int width = thumbnails::Grid(0, 0).WidthFor(3);
    return QSize(width, thumbnails::kGap + 2 * thumbnails::kRowHeight);
}

void SlideSorter::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateRange();
}

void SlideSorter::keyPressEvent(QKeyEvent* event) {
    using Step = ScrollRange::Step;
    const bool control = event->modifiers() & Qt::ControlModifier;
    std::optional<Step> step;
    switch (event->key()) {
        case Qt::Key_Up:
            step = Step::LineUp;
            break;
        case Qt::Key_Down:
            step = Step::LineDown;
            break;
        case Qt::Key_PageUp:
            step = Step::PageUp;
            break;
        case Qt::Key_PageDown:
            step = Step::PageDown;
            break;
        case Qt::Key_Home:
            step = Step::Top;
            break;
        case Qt::Key_End:
            step = Step::Bottom;
            break;
        default:
            break;
    }
    (void)control;  // Home and End go to the ends, with Ctrl or without
    // Keys that do not scroll go to the base class, which can leave them for the parent widgets.
    if (!step) return QAbstractScrollArea::keyPressEvent(event);
    ScrollToOffset(Range().Scrolled(offset_, *step));
    event->accept();
}

void SlideSorter::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    // A purely horizontal turn has no vertical part and is left to the base class.
    if (delta == 0) return QAbstractScrollArea::wheelEvent(event);
    ScrollToOffset(Range().Wheeled(offset_, delta, QApplication::wheelScrollLines()));
    event->accept();
}

void SlideSorter::paintEvent(QPaintEvent* event) {
    const SlideList& slides = Slides();
    if (slides.empty()) return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    // One layout serves the whole paint, so cells, thumbnails and numbers agree with each other.
    const thumbnails::Grid grid = Layout();
    const QRect area = event->rect();
    // From viewport to grid coordinates, with ends that are exclusive. QRect's bottom() is the
    // last row inside, hence the + 1: an area at 100, 50 high, with the view scrolled to 1000,
    // asks for 1100 to 1150.
    const thumbnails::Cells cells =
        grid.In(area.left(), offset_ + area.top(), area.right() + 1, offset_ + area.bottom() + 1);
    const auto draw = [&](std::size_t at, const SlideState& slide) {
        const thumbnails::Box box = grid.At(at);
        // Only cells that meet the painted area get here, so the difference is small enough for an
        // int even when the grid's own coordinates are not.
        const QRect thumb(box.left, static_cast<int>(box.top - offset_), box.width, box.height);
        const thumbnails::Contents contents = thumbnails::ContentsOf(at, slide);

        painter.setPen(Qt::NoPen);
        // The shadow goes first, shifted right and down; the background then covers all of it but
        // the edge that sticks out.
        painter.fillRect(thumb.translated(thumbnails::kShadow, thumbnails::kShadow),
                         FromBgr(thumbnails::kShadowColour));
        painter.fillRect(thumb, FromBgr(contents.background));
        painter.setPen(QPen(FromBgr(thumbnails::kBorderColour), 1));
        // A one-pixel pen outlines a rectangle one pixel beyond its width and height. Taking 1 off
        // each keeps the border inside: for a thumbnail 100 wide at 10 the right line falls on
        // 109, its last column.
        painter.drawRect(thumb.adjusted(0, 0, -1, -1));
        for (const thumbnails::Rect& rule : contents.rules)
            painter.fillRect(QRect(thumb.left() + rule.left, thumb.top() + rule.top, rule.width, rule.height),
                             FromBgr(contents.accent));

        const auto drawText = [&](const std::string& text, const thumbnails::Rect& box, thumbnails::Text::Align align,
                                  bool bottom, thumbnails::Font font, std::int32_t colour) {
            const QStaticText& prepared = Prepared(text, font);
            const QSizeF size = prepared.size();
            // For a box 100 wide and a text of 60, free is 40 and the text starts at 0, 20 or 40
            // by alignment. A text wider than its box makes it negative, and a right-aligned one
            // then begins left of the box; nothing is clipped here.
            const double free = box.width - size.width();
            const double x = box.left + (align == thumbnails::Text::Align::Left     ? 0.0
                                         : align == thumbnails::Text::Align::Centre ? free / 2
                                                                                    : free);
            const double y = bottom ? box.top + box.height - size.height() : box.top;
            painter.setFont(FontOf(font));
            painter.setPen(FromBgr(colour));
            painter.drawStaticText(QPointF(x, y), prepared);
        };
        // The number right-aligned in the room left of the thumbnail.
        const thumbnails::Box number = grid.NumberAt(at);
        // The height comes from thumb.top(), which already has the offset taken off, while the
        // number's own box is in grid coordinates.
        drawText(thumbnails::NumberText(at), {number.left, thumb.top(), number.width, number.height},
                 thumbnails::Text::Align::Right, false, thumbnails::Font::Number, thumbnails::kNumberColour);
        for (const thumbnails::Text& text : contents.texts)
            drawText(text.text,
                     {thumb.left() + text.box.left, thumb.top() + text.box.top, text.box.width, text.box.height},
                     text.align, text.bottom, text.font, text.colour);
    };
    // The cells in view are handed over as runs of consecutive positions, so the list is walked
    // run by run and slides out of view are not visited.
    grid.ForEachRun(cells, [&](std::size_t first, std::size_t count) { slides.ForEach(first, count, draw); });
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

    sorter_ = new SlideSorter(central);
    // The sorter and the "nothing open" label both stretch over the same space; ShowActive shows
    // one of them at a time.
    layout->addWidget(sorter_, 1);

    empty_ = new QLabel(QStringLiteral("Нет открытых презентаций"), central);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setStyleSheet(QStringLiteral("color: #707070; font-size: 16pt;"));
    layout->addWidget(empty_, 1);

    setCentralWidget(central);
    status_ = new QLabel(this);
    statusBar()->addWidget(status_);

    connect(tabs_, &PresentationTabs::Chosen, this, &HostWindow::TabChosen);
    observer_ = model_.AddObserver(MemoryBackend::ChangeObserver([this](const auto& change) { Follow(change); }));
    // Marked stale so that the first Follow builds the tabs from the whole model rather than from
    // a single change. If the model is hidden, that waits until it is shown.
    stale_ = true;
    Follow({MemoryBackend::Change::Kind::VisibilityChanged});
}

// Removed before the widgets go, as the model lives on and would otherwise call Follow on a window
// that is no longer there.
HostWindow::~HostWindow() {
    model_.RemoveObserver(observer_);
}

// ---- The menus: what the host does for a client, by hand -----------------------------

// The usual shortcuts, the same under every desktop: Qt's standard keys
// differ by platform theme, and leave Quit without one where the theme
// follows Windows.
void HostWindow::AddMenus() {
    // Makes one item whose command goes through RunFromMenu, and returns it so that those
    // depending on the active presentation can be kept and enabled later.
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
    // Goes straight to close, and from there to closeEvent, which tells the model that the window
    // is hidden.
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
    // Reads all four kept actions, so it comes after the last of them is made.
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
    // The item is disabled with no active presentation, but the command may run later than the
    // click, when the last one has already been closed.
    if (!active) return;
    const std::size_t count = model_.SlideCount(*active);
    // Places count from 1: with three slides the new one goes in at 4 with layout 2, and with none
    // at 1 with layout 1.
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
    // Signed arithmetic, since a step back from 0 is negative. Of three tabs, -1 from the first
    // gives -1 % 3 = -1, plus 3 is 2, the last; +1 from the last gives 3 % 3 = 0, the first. The
    // check above keeps count from being 0 here.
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

// Runs for each reported change, in three stages: the sorter and menu items are updated even while
// hidden, the tabs and texts only when the window is or is about to be visible, and the visibility
// itself last.
void HostWindow::Follow(const MemoryBackend::Change& change) {
    using Kind = MemoryBackend::Change::Kind;
    // Any change may move the shown list in memory, so the sorter hears of
    // every one; it repaints only for a change to the slides it shows.
    const auto active = model_.ActivePresentation();
    const MemoryBackend::PresentationState* shown = active ? model_.Find(*active) : nullptr;
    // Taken before SetSlides replaces it. Only the address is compared afterwards, never the
    // contents, because the old list may already have moved or gone.
    const SlideList* before = &sorter_->Slides();
    sorter_->SetSlides(shown ? &shown->slides : nullptr);
    const bool ownSlides = shown && change.presentation == shown->id;
    // Another address means another presentation or a moved list, and either way the whole view is
    // redrawn. A slide added or recoloured in a presentation not shown falls through all the
    // branches and repaints nothing.
    if (&sorter_->Slides() != before || change.kind == Kind::Activated) {
        sorter_->viewport()->update();
    } else if (ownSlides && change.kind == Kind::SlideAdded) {
        sorter_->UpdateFrom(change.position);
    } else if (ownSlides && change.kind == Kind::SlidesRecoloured) {
        for (const SlideId slide : change.slides)
            if (const auto position = shown->slides.PositionOf(slide)) sorter_->UpdateSlide(*position);
    }
    EnableMenuItems();

    // Skipped only when both sides are hidden. If the model has just been hidden, the window still
    // shows and is hidden at the end; if it has just been shown, the tabs are brought up to date
    // before the window appears.
    if (!model_.Visible() && !isVisible()) {
        stale_ = true;
        return;
    }
    const bool wasStale = std::exchange(stale_, false);
    const auto measure = [this](const std::string& name) { return tabs_->MeasuredWidth(name); };
    // After a hidden spell the changes in between were not applied, so the tabs are rebuilt whole.
    // The present change is already in the model and must not be applied to them again.
    if (wasStale) {
        RebuildTabs(model_, tabs_->Strip(), measure);
        tabs_->Changed();
    } else if (FollowInTabs(model_, change, tabs_->Strip(), measure)) {
        tabs_->Changed();
    }
    // New colours alter no tab, name or count, so the texts stay as they are unless they were
    // stale.
    if (wasStale || change.kind != Kind::SlidesRecoloured) ShowActive();

    if (model_.Visible() != isVisible()) setVisible(model_.Visible());
}

// The active presentation's tab current, its name in the title and its count below.
void HostWindow::ShowActive() {
    const auto active = model_.ActivePresentation();
    const auto position = active ? model_.PresentationPosition(*active) : std::nullopt;
    const MemoryBackend::PresentationState* shown = position ? &model_.State()[*position] : nullptr;
    // -1 stands for no current tab.
    tabs_->SetCurrent(position ? static_cast<int>(*position) : -1);
    tabs_->setVisible(!model_.State().empty());
    sorter_->setVisible(shown != nullptr);
    empty_->setVisible(shown == nullptr);

    // With none shown the empty name selects the texts that CaptionFor and StatusFor keep for that
    // case.
    const std::string name = shown ? shown->name : std::string();
    setWindowTitle(QString::fromStdString(CaptionFor(name)));
    // The host lives in the remote's process, and everything in it goes when the remote closes.
    const QString closesWithTheRemote = QStringLiteral(" · закроется вместе с пультом");
    status_->setText(QString::fromStdString(StatusFor(name, shown ? shown->slides.size() : 0)) + closesWithTheRemote);
}

void HostWindow::TabChosen(int index) {
    // Only the model is told; the sorter, title and status follow from the change it reports.
    model_.Activate(tabs_->Presentation(index));
}

void HostWindow::closeEvent(QCloseEvent* event) {
    event->accept();  // hidden, not destroyed: the host keeps running
    // Keeps the model's flag in step with the window. Otherwise the next change would find the
    // model visible and the window not, and Follow would show it again.
    model_.SetVisible(false);
}

namespace {

// Ties the window's life to the model's. The base is complete before the window is made, so the
// constructor may pass *this on to be observed; and the window is deleted in the destructor's
// body, while the base still stands for it to remove its observer from.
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

}  // namespace hosts::builtin::window
