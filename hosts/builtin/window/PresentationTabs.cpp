/*
 * Draws a row of page tabs in the style of a tab bar and turns presses and keys into the Chosen
 * signal, without moving the selection itself; SetCurrent does that. Names, widths, scroll offset
 * and current index live in strip_, which the widget supplies with measured widths and its own
 * size. A change to strip_ has to be followed by Changed, which lays out the scroll buttons and
 * repaints. Font and style changes go through Measure first, because the stored widths and height_
 * depend on them. The accessibility classes read the same state when asked and keep no copy of it.
 */
#include "hosts/builtin/window/PresentationTabs.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

namespace hosts::builtin::window {
namespace {

// A name drawn as it is: the style reads "&" as the mark of a shortcut.
QString Shown(const QString& name) {
    // "R&D" becomes "R&&D", which the style draws as "R&D" again; with a single "&" it would drop
    // the sign and underline the D.
    QString shown = name;
    return shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// What assistive tools see, as they see a tab bar: a list of page tabs, each
// with its presentation's name, the current one selected.
class TabAccessible final : public QAccessibleInterface {
public:
    // The index is a place, not a particular tab: after Remove(1) in a row of three, the interface
    // for place 1 describes the former third tab and the one for place 2 is no longer valid.
    TabAccessible(PresentationTabs* tabs, int index) : tabs_(tabs), index_(index) {}

    bool isValid() const override { return tabs_ && index_ < tabs_->Count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        const QAccessibleInterface* strip = parent();
        return strip ? strip->window() : nullptr;
    }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(tabs_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text kind) const override {
        return isValid() && kind == QAccessible::Name ? tabs_->Text(index_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return QRect();
        const QRect tab = tabs_->TabRect(index_);
        // The strip works in the widget's coordinates, assistive tools in the screen's.
        return QRect(tabs_->mapToGlobal(tab.topLeft()), tab.size());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.selectable = true;
        state.selected = isValid() && tabs_->Current() == index_;
        // isValid comes first, so that tabs_ is not dereferenced once the widget has gone. A tab
        // scrolled wholly out of the widget counts as invisible too.
        state.invisible = !isValid() || !tabs_->rect().intersects(tabs_->TabRect(index_));
        return state;
    }

private:
    // Becomes null when the widget is destroyed, which turns isValid false for an interface that
    // is still registered.
    QPointer<PresentationTabs> tabs_;
    int index_;
};

class TabsAccessible final : public QAccessibleWidget {
public:
    explicit TabsAccessible(PresentationTabs* tabs) : QAccessibleWidget(tabs, QAccessible::PageTabList) {}
    ~TabsAccessible() override {
        // The tabs are no QObjects whose end would remove their interfaces from Qt's registry, so
        // they are deleted by id here.
        for (const QAccessible::Id id : children_) QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return Tabs()->Count(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        // One interface per place, made when first asked for.
        if (static_cast<std::size_t>(index) >= children_.size()) children_.resize(static_cast<std::size_t>(index) + 1);
        // An id of 0 marks a place not asked for yet: a first child(2) grows the list to three,
        // leaves places 0 and 1 at 0 and registers an interface for place 2 alone.
        QAccessible::Id& id = children_[static_cast<std::size_t>(index)];
        if (id == 0) id = QAccessible::registerAccessibleInterface(new TabAccessible(Tabs(), index));
        return QAccessible::accessibleInterface(id);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Stops at the present count, as the list does not shrink when tabs are removed and may
        // still hold interfaces for places past the end.
        for (std::size_t i = 0; i < children_.size() && static_cast<int>(i) < childCount(); ++i)
            if (children_[i] != 0 && QAccessible::accessibleInterface(children_[i]) == child)
                return static_cast<int>(i);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const int index = Tabs()->TabAt(Tabs()->mapFromGlobal(QPoint(x, y)));
        return index >= 0 ? child(index) : nullptr;
    }

private:
    PresentationTabs* Tabs() const { return static_cast<PresentationTabs*>(widget()); }
    mutable std::vector<QAccessible::Id> children_;
};

// Qt calls this with an object's class name and then those of its base classes; null leaves the
// object to the other factories.
QAccessibleInterface* MakeAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String(PresentationTabs::staticMetaObject.className()) && object->isWidgetType())
        return new TabsAccessible(static_cast<PresentationTabs*>(object));
    return nullptr;
}

}  // namespace

PresentationTabs::PresentationTabs(QWidget* parent)
    : QWidget(parent), left_(new QToolButton(this)), right_(new QToolButton(this)) {
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    for (QToolButton* button : {left_, right_}) {
        button->setAutoRepeat(true);
        // The arrows take no focus, so that a click on one does not take the keys away from the
        // tabs.
        button->setFocusPolicy(Qt::NoFocus);
        button->hide();
    }
    left_->setArrowType(Qt::LeftArrow);
    right_->setArrowType(Qt::RightArrow);
    connect(left_, &QToolButton::clicked, this, [this] {
        strip_.ScrollBy(-1);
        Changed();
    });
    connect(right_, &QToolButton::clicked, this, [this] {
        strip_.ScrollBy(1);
        Changed();
    });
    // A static initializer runs once, so the factory is installed with the first widget and not
    // again for later ones.
    static const bool accessible = (QAccessible::installFactory(&MakeAccessible), true);
    (void)accessible;
    // Comes last because it ends in Changed, which places and shows both buttons.
    Measure();
}

int PresentationTabs::MeasuredWidth(const std::string& utf8) const {
    const QString name = QString::fromStdString(utf8);
    // As a tab bar sizes a tab: the text and the style's room around it.
    QStyleOptionTab option;
    option.initFrom(this);
    option.shape = QTabBar::RoundedNorth;
    option.documentMode = true;
    option.text = Shown(name);
    const int across = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, this);
    const int down = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, this);
    const QFontMetrics metrics = fontMetrics();
    // TextShowMnemonic measures "&&" as the single "&" that is drawn; without it a name with that
    // sign would get too wide a tab.
    const QSize contents(metrics.size(Qt::TextShowMnemonic, option.text).width() + across, metrics.height() + down);
    return style()->sizeFromContents(QStyle::CT_TabBarTab, &option, contents, this).width();
}

void PresentationTabs::Measure() {
    QStyleOptionTab option;
    option.initFrom(this);
    option.shape = QTabBar::RoundedNorth;
    option.documentMode = true;
    const int down = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, this);
    // Only the height is wanted, so the contents have no width; it is the same for every tab,
    // whatever its name.
    height_ = style()
                  ->sizeFromContents(QStyle::CT_TabBarTab, &option, QSize(0, fontMetrics().height() + down), this)
                  .height();
    strip_.Remeasure([this](const std::string& name) { return MeasuredWidth(name); });
    // sizeHint is built from height_ and the strip's width, so the layout has to ask for it again.
    updateGeometry();
    Changed();
}

void PresentationTabs::Changed() {
    const int button = style()->pixelMetric(QStyle::PM_TabBarScrollButtonWidth, nullptr, this);
    // The strip gets the present width before it is asked about overflow and scrolling, since
    // those answers depend on it.
    strip_.SetGeometry(width(), button);
    const bool overflow = strip_.Overflows();
    // Both buttons stand at the right end: in a width of 300 with buttons of 16, they start at 268
    // and 284.
    left_->setGeometry(width() - 2 * button, 0, button, height());
    right_->setGeometry(width() - button, 0, button, height());
    left_->setVisible(overflow);
    right_->setVisible(overflow);
    left_->setEnabled(strip_.CanScrollLeft());
    right_->setEnabled(strip_.CanScrollRight());
    update();
}

void PresentationTabs::Insert(int index, PresentationId presentation, const std::string& name) {
    strip_.Insert(index, presentation, name, MeasuredWidth(name));
    Changed();
}

void PresentationTabs::Remove(int index) {
    strip_.Remove(index);
    Changed();
}

void PresentationTabs::Clear() {
    strip_.Clear();
    Changed();
}

void PresentationTabs::SetCurrent(int index) {
    const int before = strip_.Current();
    strip_.SetCurrent(index);
    const int current = strip_.Current();
    // Compares what the strip holds before and after, not the index passed in, so that setting the
    // same tab again announces nothing. The child number in the event is the place that
    // TabsAccessible::child resolves.
    if (current != before && current >= 0 && QAccessible::isActive()) {
        QAccessibleEvent selected(this, QAccessible::Selection);
        selected.setChild(current);
        QAccessible::updateAccessibility(&selected);
    }
    Changed();
}

// In the widget's coordinates with scrolling taken into account, so a tab scrolled off to the left
// has a negative left edge.
QRect PresentationTabs::TabRect(int index) const {
    return QRect(strip_.LeftOf(index), 0, strip_.Width(index), height_);
}

int PresentationTabs::TabAt(QPoint point) const {
    return point.y() < 0 || point.y() >= height() ? -1 : strip_.TabAt(point.x());
}

QSize PresentationTabs::sizeHint() const {
    return QSize(std::max(strip_.StripWidth(), minimumSizeHint().width()), height_);
}

QSize PresentationTabs::minimumSizeHint() const {
    // Room for the two scroll buttons and one more button's width of tabs: 48 where a button is 16
    // wide.
    return QSize(3 * style()->pixelMetric(QStyle::PM_TabBarScrollButtonWidth, nullptr, this), height_);
}

void PresentationTabs::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    const int room = strip_.Room();
    const int current = strip_.Current();

    // The line the tabs stand on, broken under the selected one.
    QStyleOptionTabBarBase base;
    base.initFrom(this);
    base.shape = QTabBar::RoundedNorth;
    base.documentMode = true;
    const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
    base.rect = QRect(0, height() - overlap, width(), overlap);
    base.tabBarRect = QRect(-strip_.Offset(), 0, strip_.StripWidth(), height_);
    if (current >= 0) base.selectedTabRect = TabRect(current);
    painter.drawPrimitive(QStyle::PE_FrameTabBarBase, base);
    if (Count() == 0) return;

    // Set after the base line, which spans the whole width; the tabs themselves must not paint
    // into the space of the scroll buttons.
    painter.setClipRect(QRect(0, 0, room, height()));
    const auto drawTab = [&](int i) {
        QStyleOptionTab option;
        option.initFrom(this);
        // initFrom copies the widget's own focus and hover, which would otherwise show on every
        // tab; focus is given back to the selected one below.
        option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
        option.rect = TabRect(i);
        option.shape = QTabBar::RoundedNorth;
        option.documentMode = true;
        option.text = Shown(Text(i));
        option.tabIndex = i;
        const bool first = i == 0, last = i == Count() - 1;
        option.position = first && last ? QStyleOptionTab::OnlyOneTab
                          : first       ? QStyleOptionTab::Beginning
                          : last        ? QStyleOptionTab::End
                                        : QStyleOptionTab::Middle;
        option.selectedPosition = current == i - 1   ? QStyleOptionTab::PreviousIsSelected
                                  : current == i + 1 ? QStyleOptionTab::NextIsSelected
                                                     : QStyleOptionTab::NotAdjacent;
        if (i == current) {
            option.state |= QStyle::State_Selected;
            if (hasFocus()) option.state |= QStyle::State_HasFocus;
        }
        painter.drawControl(QStyle::CE_TabBarTab, option);
    };
    // The tabs in view, the selected one last, over its neighbours.
    for (int i = std::max(strip_.FirstInView(), 0); i < Count() && strip_.LeftOf(i) < room; ++i)
        if (i != current) drawTab(i);
    // Skipped when the selected tab is scrolled out of view.
    if (current >= 0 && TabRect(current).intersects(QRect(0, 0, room, height()))) drawTab(current);
}

void PresentationTabs::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const int index = TabAt(event->position().toPoint());
    // A press on the current tab emits nothing.
    if (index >= 0 && index != Current()) emit Chosen(index);
}

void PresentationTabs::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    const int step = delta.y() != 0 ? delta.y() : delta.x();
    if (step != 0) {
        // One step for each event, whatever its size: 120 and 360 both give -1, towards the left.
        // The vertical delta wins where there are both.
        strip_.ScrollBy(step > 0 ? -1 : 1);
        Changed();
    }
    event->accept();
}

void PresentationTabs::keyPressEvent(QKeyEvent* event) {
    // The arrows by one; Home and End to the first and the last.
    const int step = event->key() == Qt::Key_Left    ? -1
                     : event->key() == Qt::Key_Right ? 1
                     : event->key() == Qt::Key_Home  ? -Count()
                     : event->key() == Qt::Key_End   ? Count()
                                                     : 0;
    // Other keys, and all keys while no tab is current, go to QWidget, which ignores them so that
    // the parent can have them. In an empty strip Home and End come out as 0 as well.
    if (step == 0 || Current() < 0) return QWidget::keyPressEvent(event);
    // Home and End may overshoot: from place 3 of 5 tabs, Home asks for -5, and Stepped has to
    // keep the result within the strip.
    const int index = strip_.Stepped(step);
    if (index != Current()) emit Chosen(index);
}

void PresentationTabs::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Changed();
    // Needs the new width, which the first Changed hands to the strip; as it may scroll, the
    // second one brings the buttons and the picture up to date.
    strip_.KeepCurrentInView();
    Changed();
}

void PresentationTabs::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) Measure();
}

}  // namespace hosts::builtin::window
