#pragma once
// A built program run by a test: how it ended and what it wrote.

#include <string>
#include <vector>

class QProcess;

namespace kvtr::test {

struct ProgramRun {
    int Exit = -1; ///< -1 when it crashed or did not finish
    std::string Out;
    std::string Err;
};

/// Starts the program at path with the test's environment, offscreen, without the installation and
/// registry variables and the others named in unset.
void StartProgram(QProcess& process, const std::string& path, const std::vector<std::string>& args,
                  const std::vector<const char*>& unset = {});

/// Waits up to 45 s for a started program to end (and kills it after that) and answers its run.
ProgramRun FinishProgram(QProcess& process);

} // namespace kvtr::test
