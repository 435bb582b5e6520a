#include "platform/vcl/qt/TApplication.h"

#include "platform/vcl/Controls.h"
#include "platform/vcl/ExecutablePath.h"
#include "rules/MessageText.h"

#include <QApplication>
#include <QImageReader>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>

TApplication* Application = nullptr;

std::string ApplicationTitleFromPath(std::string_view path) {
    if (const auto slash = path.rfind('/'); slash != std::string_view::npos) path.remove_prefix(slash + 1);
    if (const auto dot = path.find('.'); dot != std::string_view::npos) path = path.substr(0, dot);
    // Lower-cased by character, so that a name in another script changes too.
    const QString name = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
    QList<uint> codePoints = name.toUcs4();
    for (qsizetype i = 1; i < codePoints.size(); ++i) codePoints[i] = QChar::toLower(codePoints[i]);
    const QString title =
        QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()), codePoints.size());
    return title.toUtf8().toStdString();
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

bool DisplayAvailable() {
    return DisplayAvailable(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
}

namespace {

int signalPipe[2] = {-1, -1};

void WriteSignalByte(int) {
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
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

TApplication::TApplication(int& argc, char** argv) : ownQtApplication_(std::make_unique<QApplication>(argc, argv)) {
    Start(*ownQtApplication_);
}

TApplication::TApplication(QApplication& qtApplication) : QObject(&qtApplication) {
    Start(qtApplication);
}

void TApplication::Start(QApplication& qtApplication) {
    Application = this;
    SetClickDispatcher([this](const std::function<void()>& handler) { Dispatch(handler); });
    // Only the main form decides when the program ends, not the last window.
    qtApplication.setQuitOnLastWindowClosed(false);
    SetTitle(ApplicationTitleFromPath(ExecutablePath()));
    SetIcon(LoadIcon(QStringLiteral(":/MAINICON"), "png"));
}

TApplication::~TApplication() {
    if (signalNotifier_) {
        for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) std::signal(signalNumber, SIG_DFL);
        delete signalNotifier_;
        close(signalPipe[0]);
        close(signalPipe[1]);
        signalPipe[0] = signalPipe[1] = -1;
    }
    if (mainForm_) mainForm_->SetClosedHandler({});
    if (Application == this) {
        Application = nullptr;
        SetClickDispatcher({});
    }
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

void TApplication::SetIcon(const QIcon& icon) {
    icon_ = icon;
    QApplication::setWindowIcon(icon_);
}

TForm* TApplication::MainForm() const noexcept {
    return mainForm_.data();
}

void TApplication::CreateForm(TForm* form) {
    if (mainForm_ || !form) return;
    mainForm_ = form;
    form->SetClosedHandler([this] { Terminate(); });
}

void TApplication::Run(const std::function<void()>& orderlyExit) {
    if (mainForm_) {
        mainForm_->show();
        mainForm_->FocusFirstControl();
    }
    if (!terminated_) {
        running_ = true;
        QApplication::exec();
        running_ = false;
    }
    if (orderlyExit) orderlyExit();
}

void TApplication::Terminate() {
    // Under a running command exit would end its error box's loop as well:
    // the loop ends once the command has.
    WhenNoCommandRuns([this] {
        DropWaitingClicks();
        terminated_ = true;
        // exit, not quit: quit would first ask every window to close, and another
        // window (the host's) could refuse and keep the program running.
        if (running_) QCoreApplication::exit(0);
    });
}

void TApplication::HandleTerminationSignals() {
    if (signalNotifier_) return;
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    signalNotifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read);
    connect(signalNotifier_, &QSocketNotifier::activated, this, &TApplication::OnTerminationSignal);
    struct sigaction action {};
    action.sa_handler = WriteSignalByte;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) sigaction(signalNumber, &action, nullptr);
}

void TApplication::OnTerminationSignal() {
    std::array<char, 64> bytes{};
    while (read(signalPipe[0], bytes.data(), bytes.size()) > 0) {
    }
    Terminate();
}

void TApplication::ShowException(const std::string& message) {
    const QPointer<QWidget> focused = QApplication::focusWidget();
    QWidget* owner = mainForm_ ? static_cast<QWidget*>(mainForm_.data()) : QApplication::activeWindow();
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(title_),
                    QString::fromStdString(rules::ShownText(rules::ErrorBoxText(message))), QMessageBox::Ok, owner);
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    if (focused) {
        focused->activateWindow();
        focused->setFocus(Qt::OtherFocusReason);
    }
}

void TApplication::SetExceptionMessage(TExceptionMessage messageOf) {
    exceptionMessage_ = std::move(messageOf);
}

void TApplication::Dispatch(const std::function<void()>& handler) noexcept {
    RunGuarded(handler, exceptionMessage_, [this](const std::string& message) { ShowException(message); });
}
