#pragma once

// Runs kaven-cli as a test's program does: the test target defines KAVEN_CLI,
// the path of the built tool.
#ifndef KAVEN_CLI
#error "KAVEN_CLI names the kaven-cli to run"
#endif

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace kaven {

struct CliRun {
    int exitCode = -1;  // -1 also when the tool crashed or did not finish
    QString out;
    QString err;
    qint64 ms = 0;  // wall time from start to exit

    QStringList OutLines() const { return out.split(u'\n', Qt::SkipEmptyParts); }
};

// One run of kaven-cli with `arguments` in the test's own environment,
// changed by `environment`: NAME=VALUE sets a variable, a bare NAME takes it
// out. A run that outlasts `boundMs` is killed and fails the test.
inline CliRun RunCli(const QStringList& arguments, const QStringList& environment = {},
                     int boundMs = 30000) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& variable : environment) {
        const qsizetype equals = variable.indexOf(u'=');
        if (equals < 0) {
            env.remove(variable);
        } else {
            env.insert(variable.left(equals), variable.mid(equals + 1));
        }
    }
    QProcess process;
    process.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(KAVEN_CLI), arguments);
    CliRun run;
    if (!process.waitForFinished(boundMs)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "kaven-cli did not finish within " << boundMs << " ms: "
                      << arguments.join(u' ').toStdString();
    } else if (process.exitStatus() == QProcess::NormalExit) {
        run.exitCode = process.exitCode();
    }
    run.ms = clock.elapsed();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

}  // namespace kaven
