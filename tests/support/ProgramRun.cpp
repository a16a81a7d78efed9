/*
 * Starts a test's child program with a controlled environment and, once it ends, collects its exit
 * code and both output streams.
 */
#include "support/ProgramRun.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace kvtr::test {

void StartProgram(QProcess& process, const std::string& path, const std::vector<std::string>& args,
                  const std::vector<const char*>& unset)
{
    QStringList arguments;
    for (const std::string& a : args)
        arguments << QString::fromStdString(a);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Forced offscreen so the child needs no display. The two installation variables are always
    // removed, and the caller's extra names after them.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("KVTR_HOME"));
    environment.remove(QStringLiteral("KVTR_REGISTRY"));
    for (const char* name : unset)
        environment.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(environment);
    process.start(QString::fromStdString(path), arguments);
}

ProgramRun FinishProgram(QProcess& process)
{
    ProgramRun run;
    // After 45 seconds the child is killed and given 2 more seconds. Exit stays -1 and the output
    // is not read.
    if (!process.waitForFinished(45000)) {
        process.kill();
        process.waitForFinished(2000);
        run.Err = "the program did not finish in time";
        return run;
    }
    // A crash counts as -1 instead of its exit code.
    run.Exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = process.readAllStandardOutput().toStdString();
    run.Err = process.readAllStandardError().toStdString();
    return run;
}

} // namespace kvtr::test
