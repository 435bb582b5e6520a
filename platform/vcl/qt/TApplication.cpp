#include "platform/vcl/qt/TApplication.h"

#include "platform/ole/PosixOwners.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ExecutablePath.h"
#include "platform/vcl/HostWait.h"
#include "platform/vcl/qt/DisplayLoss.h"
#include "platform/vcl/qt/XDisplayProbe.h"

#include <QApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <vector>

std::string ApplicationTitleFromPath(std::string_view path) {
    // The file name up to its first dot; its first character as it is, the
    // rest lower-cased by character, so that a name in another script changes too.
    const QString name = QFileInfo(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()))).baseName();
    const qsizetype first = name.size() > 1 && name.front().isHighSurrogate() ? 2 : 1;
    return (name.left(first) + name.mid(first).toLower()).toUtf8().toStdString();
}

bool DisplayAvailable(const char* platform, const char* display, const char* waylandDisplay) {
    const auto named = [](const char* value) { return value && *value; };
    if (named(platform)) {
        const std::string_view name(platform);
        // The plugins that talk to a display server; any other draws by itself.
        const bool needsServer = name.starts_with("xcb") || name.starts_with("wayland");
        if (!needsServer) return true;
    }
    return named(display) || named(waylandDisplay);
}

bool OpensXDisplayOnly(const char* platform, const char* display, const char* waylandDisplay) {
    const auto named = [](const char* value) { return value && *value; };
    if (!named(display)) return false;
    if (named(platform)) return std::string_view(platform) == "xcb";
    return !named(waylandDisplay);
}

bool DisplayAvailable() {
    return DisplayAvailable(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
}

namespace {

// The self-pipe: a termination signal's handler writes a byte into it, the
// event loop reads it.
UniqueFd signalRead, signalWrite;

void WriteSignalByte(int) {
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(signalWrite.Get(), &byte, 1);
    errno = savedErrno;
}

}  // namespace

QIcon LoadIcon(const QString& resource, const char* format) {
    // Read in the format named: left to guess, Qt would load every image
    // plugin to ask whether it knows the data.
    QImageReader reader(resource, format);
    reader.setAutoDetectImageFormat(false);
    return QIcon(QPixmap::fromImage(reader.read()));
}

namespace {

// What Qt says while its application object starts, held back: should no
// platform plugin start, the first of its plugins' words is the reason told.
struct QtStart {
    struct Message {
        QtMsgType type;
        QByteArray file, function, category;
        int line;
        QString text;
    };
    std::vector<Message> held;
    const TApplication::TNoDisplayLine* noDisplayLine = nullptr;
};
QtStart* qtStart = nullptr;
// Qt's own threads may speak while its application object starts.
std::mutex qtStartMutex;

[[noreturn]] void EndWithoutDisplay(const TApplication::TNoDisplayLine& noDisplayLine, std::string_view reason) {
    const std::string line = noDisplayLine ? noDisplayLine(reason) : "no display: " + std::string(reason);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

void HoldStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    std::unique_lock lock(qtStartMutex);
    if (!qtStart) {
        // Late, from another thread: the start is over and its handler back.
        lock.unlock();
        qt_message_output(type, context, text);
        return;
    }
    if (type != QtFatalMsg) {
        qtStart->held.push_back({type, context.file, context.function, context.category, context.line, text});
        return;
    }
    // Qt ends the process after a fatal message: here, without a platform to
    // start on. The plugin's own words say why ("could not connect to display :1").
    std::string reason = "no Qt platform plugin could start";
    for (const QtStart::Message& message : qtStart->held) {
        if (message.category.startsWith("qt.qpa")) {
            reason = message.text.trimmed().toStdString();
            while (!reason.empty() && reason.back() == '.') reason.pop_back();
            break;
        }
    }
    EndWithoutDisplay(*qtStart->noDisplayLine, reason);
}

std::unique_ptr<QApplication> StartQt(int& argc, char** argv, const TApplication::TNoDisplayLine& noDisplayLine) {
    // Open until Qt has its own connection.
    std::optional<XDisplayProbe> probe;
    if (OpensXDisplayOnly(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"))) {
        probe.emplace(nullptr);
        if (probe->Refusal()) EndWithoutDisplay(noDisplayLine, *probe->Refusal());
    }
    QtStart start;
    start.noDisplayLine = &noDisplayLine;
    qtStart = &start;
    const QtMessageHandler previous = qInstallMessageHandler(HoldStartMessage);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    EndAsTheSessionWhenTheDisplayIsLost();
    {
        const std::lock_guard lock(qtStartMutex);
        qtStart = nullptr;
    }
    for (const QtStart::Message& message : start.held) {
        const QMessageLogContext context(message.file.constData(), message.line, message.function.constData(),
                                         message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
    return application;
}

}  // namespace

TApplication::Backend::Backend(TApplication& application, int& argc, char** argv, const TNoDisplayLine& noDisplayLine)
    : application_(application), ownQtApplication_(StartQt(argc, argv, noDisplayLine)) {
    Start(*ownQtApplication_);
}

TApplication::Backend::Backend(TApplication& application) : application_(application) {
    Start(*qobject_cast<QApplication*>(QCoreApplication::instance()));
}

void TApplication::Backend::Start(QApplication& qtApplication) {
    // Only the main form decides when the program ends, not the last window.
    qtApplication.setQuitOnLastWindowClosed(false);
    application_.SetTitle(ApplicationTitleFromPath(ExecutablePath()));
    SetIcon(LoadIcon(QStringLiteral(":/MAINICON"), "png"));
}

TApplication::Backend::~Backend() {
    if (signalNotifier_) {
        for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) std::signal(signalNumber, SIG_DFL);
        delete signalNotifier_;
        signalRead.Reset();
        signalWrite.Reset();
    }
    if (mainForm_) mainForm_->SetClosedHandler({});
}

void TApplication::SetTitle(std::string title) {
    title_ = std::move(title);
    // The program's name to the desktop (the window class). Not the display
    // name: that would be appended to the main window's caption.
    QCoreApplication::setApplicationName(QString::fromStdString(title_));
}

void TApplication::SetDesktopFileName(const std::string& name) {
    QGuiApplication::setDesktopFileName(QString::fromStdString(name));
}

void TApplication::Backend::SetIcon(const QIcon& icon) {
    icon_ = icon;
    QApplication::setWindowIcon(icon_);
}

TForm* TApplication::Backend::MainForm() const noexcept {
    return mainForm_.data();
}

void TApplication::Backend::SetMainForm(TForm* form) {
    mainForm_ = form;
    form->installEventFilter(this);
}

bool TApplication::Backend::eventFilter(QObject* watched, QEvent* event) {
    // Seen before the form puts it off until the command has ended.
    if (event->type() == QEvent::Close && watched == mainForm_ && CommandRunning()) ++endsAsked_;
    return QObject::eventFilter(watched, event);
}

void TApplication::Backend::ShowMainForm() {
    if (!mainForm_) return;
    mainForm_->show();
    mainForm_->FocusFirstControl();
}

void TApplication::Backend::RunLoop() {
    QApplication::exec();
}

void TApplication::Backend::EndLoop() {
    // exit, not quit: quit would first ask every window to close, and another
    // window (the host's) could refuse and keep the program running.
    QCoreApplication::exit(0);
}

void TApplication::WatchHostCalls() {}

void TApplication::EndHostCallWatch() noexcept {}

void TApplication::HandleTerminationSignals() {
    Backend& backend = *backend_;
    if (backend.signalNotifier_) return;
    int signalPipe[2];
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    signalRead.Reset(signalPipe[0]);
    signalWrite.Reset(signalPipe[1]);
    backend.signalNotifier_ = new QSocketNotifier(signalRead.Get(), QSocketNotifier::Read);
    QObject::connect(backend.signalNotifier_, &QSocketNotifier::activated, &backend,
                     &TApplication::Backend::OnTerminationSignal);
    struct sigaction action {};
    action.sa_handler = WriteSignalByte;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) sigaction(signalNumber, &action, nullptr);
}

void TApplication::Backend::OnTerminationSignal() {
    std::array<char, 64> bytes{};
    while (read(signalRead.Get(), bytes.data(), bytes.size()) > 0) {
    }
    application_.Terminate();
}

QWidget* TApplication::Backend::BoxOwner() const {
    return mainForm_ ? static_cast<QWidget*>(mainForm_.data()) : QApplication::activeWindow();
}

void TApplication::Backend::ShowErrorBox(const std::string& text) {
    const QPointer<QWidget> focused = QApplication::focusWidget();
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(application_.Title()), QString::fromStdString(text),
                    QMessageBox::Ok, BoxOwner());
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    if (focused) {
        focused->activateWindow();
        focused->setFocus(Qt::OtherFocusReason);
    }
}

bool TApplication::Backend::WaitForHost(const THostCall& call) {
    using Clock = std::chrono::steady_clock;
    // A call outside a command (at the exit) shows the cursor for itself.
    std::optional<OverrideCursor> ownCursor;
    unsigned endsSeen = endsAsked_;
    Clock::time_point askAt = call.since + platform::vcl::kNotAnsweringAfter;
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (call.finished(std::chrono::milliseconds(15))) return true;
        const Clock::time_point now = Clock::now();
        if (now - call.since >= platform::vcl::kBusyCursorAfter) {
            std::optional<OverrideCursor>& cursor = CommandRunning() ? busyCursor_ : ownCursor;
            if (!cursor) cursor.emplace(Qt::WaitCursor);
        }
        if (!call.mayStop || (now < askAt && endsAsked_ == endsSeen)) continue;
        endsSeen = endsAsked_;
        switch (AskWhetherToWait(call)) {
            case Choice::Answered:
                return true;
            case Choice::StopWaiting:
                return false;
            case Choice::WaitLonger:
                askAt = Clock::now() + platform::vcl::kNotAnsweringAfter;
                endsSeen = endsAsked_;
                break;
        }
    }
}

TApplication::Backend::Choice TApplication::Backend::AskWhetherToWait(const THostCall& call) {
    const QPointer<QWidget> focused = QApplication::focusWidget();
    // The box is for the user to answer: the ordinary cursor over it.
    const OverrideCursor arrow(Qt::ArrowCursor);
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(application_.Title()),
                    QString::fromUtf8(platform::vcl::kNotAnsweringText), QMessageBox::NoButton, BoxOwner());
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    QPushButton* waitLonger =
        box.addButton(QString::fromUtf8(platform::vcl::kWaitLongerChoice), QMessageBox::AcceptRole);
    QPushButton* stopWaiting =
        box.addButton(QString::fromUtf8(platform::vcl::kStopWaitingChoice), QMessageBox::RejectRole);
    // Waiting on is what leaves everything as it is: Enter and Esc choose it.
    box.setDefaultButton(waitLonger);
    box.setEscapeButton(waitLonger);
    bool answered = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &box, [&] {
        if (!call.finished(std::chrono::milliseconds::zero())) return;
        answered = true;
        box.done(QMessageBox::Ok);
    });
    watch.start(50);
    box.exec();
    watch.stop();
    if (focused) {
        focused->activateWindow();
        focused->setFocus(Qt::OtherFocusReason);
    }
    if (answered || call.finished(std::chrono::milliseconds::zero())) return Choice::Answered;
    return box.clickedButton() == stopWaiting ? Choice::StopWaiting : Choice::WaitLonger;
}

bool WaitForHost(const THostCall& call) {
    if (Application) return Application->Native().WaitForHost(call);
    while (!call.finished(std::chrono::milliseconds(100))) {
    }
    return true;
}
