#pragma once
// Generated bills for the generator's tests: many main items over shared sub-assemblies, a chain
// of any depth, and bills whose paths double at every level.

#include "generator/BomData.h"

#include <gtest/gtest.h>

#include <QThread>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace kvtr::generator::test {

inline std::string GeneratedCode(const char* prefix, int n)
{
    char code[32];
    std::snprintf(code, sizeof code, "%s-%04d", prefix, n);
    return code;
}

/// Main items M-0001 .. M-<mainItems>, each with 6 to 11 lines over four levels of shared
/// sub-assemblies (S), modules (U) and machined parts (C) down to bought parts (P), from a fixed
/// seed: about a hundred rows and three pages a main item. Loss rates differ from line to line.
inline BomData GeneratedBills(int mainItems)
{
    std::uint64_t state = 88172645463325252ULL;
    const auto below = [&](int n) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<int>(state % static_cast<std::uint64_t>(n));
    };
    BomData data;
    const int parts = 60, machined = 8, modules = 8, assemblies = 10;
    static const char* names[] = {"Deep groove ball bearing", "Hex bolt", "Flat washer", "O-ring", "Helical gear", "Drive shaft"};
    for (int n = 1; n <= parts; ++n)
        data.AddItem({GeneratedCode("P", n), names[n % 6], "M" + std::to_string(4 + n % 20), n % 5 ? "PCS" : "KG",
                      0.5 + below(20000) / 100.0, 0.6 + below(20000) / 100.0, 1, 0, 0});
    const auto made = [&](const char* prefix, int count, const char* name, int batch) {
        for (int n = 1; n <= count; ++n)
            data.AddItem({GeneratedCode(prefix, n), name, "T-" + std::to_string(n), "PCS", 0, 0, static_cast<double>(batch),
                          0.5 + below(100) / 10.0, 0.2 + below(50) / 10.0});
    };
    const auto lines = [&](const char* parent, int count, const char* prefix, int pool, int from, int more) {
        for (int n = 1; n <= count; ++n)
            for (int i = 0, lineCount = from + below(more + 1); i < lineCount; ++i)
                data.AddLine({GeneratedCode(parent, n), 10 * static_cast<int>(data.LinesOf(GeneratedCode(parent, n)).size() + 1),
                              GeneratedCode(prefix, 1 + below(pool)), 1.0 + below(6), below(11) * 0.005, "20200101", "", true});
    };
    made("C", machined, "Machined shaft", 1);
    made("U", modules, "Gear module", 1);
    made("S", assemblies, "Gearbox assembly", 1);
    made("M", mainItems, "Gear motor", 10);
    lines("C", machined, "P", parts, 1, 1);
    lines("U", modules, "C", machined, 1, 1);
    lines("U", modules, "P", parts, 4, 3);
    lines("S", assemblies, "U", modules, 1, 2);
    lines("S", assemblies, "P", parts, 4, 3);
    lines("M", mainItems, "S", assemblies, 1, 2);
    lines("M", mainItems, "P", parts, 4, 4);
    return data;
}

/// A chain depth levels deep: L00000 uses L00001, which uses L00002 ... down to the bought
/// L<depth>; every made item adds 0.5 labour and 0.25 overhead per unit, every line takes one
/// unit of the next level and one bolt B (2.0).
inline BomData ChainBills(int depth)
{
    BomData data;
    const auto code = [](int level) {
        char text[16];
        std::snprintf(text, sizeof text, "L%05d", level);
        return std::string(text);
    };
    data.AddItem({"B", "Bolt", "M8", "PCS", 2, 2, 1, 0, 0});
    for (int level = 0; level < depth; ++level) {
        data.AddItem({code(level), "Stage", "", "PCS", 0, 0, 1, 0.5, 0.25});
        data.AddLine({code(level), 10, code(level + 1), 1, 0, "20200101", "", true});
        data.AddLine({code(level), 20, "B", 1, 0, "20200101", "", true});
    }
    data.AddItem({code(depth), "Blank", "", "PCS", 3, 3, 1, 0, 0});
    return data;
}

/// Items D00 .. D<depth - 1>, each using the next one twice (1 and 2 units, loss 2 % and 5 %)
/// and one bolt B: a bill of 3 x depth lines whose paths double at every level. D<depth> is bought.
inline BomData DoublingBills(int depth)
{
    BomData data;
    const auto code = [](int level) {
        char text[16];
        std::snprintf(text, sizeof text, "D%02d", level);
        return std::string(text);
    };
    data.AddItem({"B", "Bolt", "M8", "PCS", 0.2, 0.2, 1, 0, 0});
    for (int level = 0; level < depth; ++level) {
        data.AddItem({code(level), "Gear stage", "", "PCS", 0, 0, 1, 0.1, 0.05});
        data.AddLine({code(level), 10, code(level + 1), 1, 0.02, "20200101", "", true});
        data.AddLine({code(level), 20, code(level + 1), 2, 0.05, "20200101", "", true});
        data.AddLine({code(level), 30, "B", 1, 0, "20200101", "", true});
    }
    data.AddItem({code(depth), "Gear", "", "PCS", 1.5, 1.5, 1, 0, 0});
    return data;
}

/// Runs work on a thread with a small stack (256 KB), where walking a bill a call frame per level
/// would run out of stack long before the bottom of a deep bill.
inline void OnSmallStack(const std::function<void()>& work)
{
    std::string failure;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work();
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }));
    thread->setStackSize(256 * 1024);
    thread->start();
    ASSERT_TRUE(thread->wait(QDeadlineTimer(30000))) << "the work did not end";
    EXPECT_EQ(failure, "");
}

} // namespace kvtr::generator::test
