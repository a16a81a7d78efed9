#include "support/ProgramRun.h"

#include <QProcess>

namespace kvtr::test {

ProgramRun FinishProgram(QProcess& process)
{
    ProgramRun run;
    if (!process.waitForFinished(45000)) {
        process.kill();
        process.waitForFinished(2000);
        run.Err = "the program did not finish in time";
        return run;
    }
    run.Exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = process.readAllStandardOutput().toStdString();
    run.Err = process.readAllStandardError().toStdString();
    return run;
}

} // namespace kvtr::test
