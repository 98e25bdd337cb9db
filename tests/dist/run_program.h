// Starts the game as a program of its own (the build's, an installed or an unpacked one),
// headless and with every per-user folder in a temporary home, and reads what it says about
// where it found its files (the logging category "pako.start").
#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace pako::test {

struct ProgramRun {
    bool started = false;
    bool shown = false;  // the title window was shown
    int exitCode = -1;   // when it ended by itself
    QString out;
    QString err;
    // The value of a "pako.start: <key>: <value>" line, or a null string.
    QString said(const QString& key) const
    {
        const QString prefix = QStringLiteral("pako.start: ") + key + QStringLiteral(": ");
        for (const QString& line : err.split(u'\n')) {
            if (line.startsWith(prefix))
                return line.mid(prefix.size());
        }
        return {};
    }
};

// HOME, XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR under `home`; Qt's offscreen
// platform; the start-up lines switched on.
inline QProcessEnvironment programEnvironment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QDir().mkpath(home + QStringLiteral("/run"));
    QFile::setPermissions(home + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("pako.start.info=true"));
    return env;
}

// Runs `program` until it has shown its title window (then ends it) or has ended by itself.
// The time limit only keeps a hung program from hanging the test run.
inline ProgramRun runProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                             const QString& workingDir)
{
    ProgramRun run;
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workingDir);
    p.start(program, args);
    run.started = p.waitForStarted();
    if (!run.started)
        return run;
    QDeadlineTimer limit(60000);
    while (!limit.hasExpired() && p.state() == QProcess::Running) {
        p.waitForReadyRead(200);
        run.out += QString::fromLocal8Bit(p.readAllStandardOutput());
        run.err += QString::fromLocal8Bit(p.readAllStandardError());
        if (run.err.contains(QStringLiteral("pako.start: title window shown"))) {
            run.shown = true;
            break;
        }
    }
    if (p.state() == QProcess::Running) {
        p.kill();
        p.waitForFinished();
    } else {
        run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    run.out += QString::fromLocal8Bit(p.readAllStandardOutput());
    run.err += QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}

}  // namespace pako::test
