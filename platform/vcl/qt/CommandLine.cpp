#include "platform/vcl/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace {

std::string InvalidLine(const TProgramAbout& about, const QString& what) {
    return about.name + ": " + what.toStdString() + " " + about.name + " --help lists its options.";
}

}  // namespace

TCommandLine ReadCommandLine(int argc, char** argv, const TProgramAbout& about) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    if (arguments.isEmpty()) arguments << QString::fromStdString(about.name);

    // Qt's own help option would also offer --help-all, which lists Qt's
    // options: this program takes none of them.
    QCommandLineParser parser;
    // "-platform" is one unknown option, not eight: as Qt's programs spell theirs.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QString::fromStdString(about.description));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays this help and exits."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Displays the version and exits."));
    parser.addOption(help);
    parser.addOption(version);
    const bool parsed = parser.parse(arguments);

    if (parser.isSet(help)) {
        // The usage line names the program as it was started; the parser
        // takes that from the application object, made for it where there is none yet.
        std::optional<QCoreApplication> core;
        if (!QCoreApplication::instance()) core.emplace(argc, argv);
        return {TCommandLineRequest::Help, parser.helpText().toStdString()};
    }
    if (parser.isSet(version)) return {TCommandLineRequest::Version, about.name + " " + about.version + "\n"};
    if (!parsed) return {TCommandLineRequest::Invalid, InvalidLine(about, parser.errorText())};
    if (const QStringList extra = parser.positionalArguments(); !extra.isEmpty())
        return {
            TCommandLineRequest::Invalid,
            InvalidLine(about, QStringLiteral("It takes no arguments ('%1').").arg(extra.join(QStringLiteral("' '"))))};
    return {};
}

int AnswerCommandLine(const TCommandLine& commandLine) {
    switch (commandLine.request) {
        case TCommandLineRequest::Run:
            return 0;
        case TCommandLineRequest::Help:
        case TCommandLineRequest::Version:
            std::fputs(commandLine.text.c_str(), stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        case TCommandLineRequest::Invalid:
            std::fprintf(stderr, "%s\n", commandLine.text.c_str());
            return 2;
    }
    return 2;
}
