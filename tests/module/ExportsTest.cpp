// The built module shows its host exactly one symbol: the export GetController. Anything else in
// its dynamic symbol table (the type information of library templates, say) could bind to, or be
// bound by, another library of the host's process.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

std::string BuiltModule()
{
    const char* dir = std::getenv("KVTR_BIN_DIR");
    return std::string(dir ? dir : ".") + "/Kvtr58C.so";
}

} // namespace

TEST(ModuleExports, GetControllerIsTheOnlyDefinedDynamicSymbol)
{
    const std::string command = "nm -D --defined-only '" + BuiltModule() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << output;

    // Each line is "address type name"; the name is the last word.
    std::vector<std::string> names;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t last = line.find_last_of(' ');
        if (!line.empty())
            names.push_back(last == std::string::npos ? line : line.substr(last + 1));
    }
    EXPECT_EQ(names, std::vector<std::string>{"GetController"}) << output;
}
