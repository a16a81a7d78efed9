#pragma once
// The generated part of the demo seed: items with bills of materials and costs.

struct sqlite3;

namespace kvtr::demodb {

/// Numbers of generated items by kind.
inline constexpr int DemoFinishedCount = 30;
inline constexpr int DemoSubAssemblyCount = 70;
inline constexpr int DemoPartCount = 200;

/// Fills BOMMI and BOMMD from a fixed seed, so every demo database holds the
/// same items: purchased parts, sub-assemblies made of parts, and finished
/// products made of sub-assemblies and parts. Costs are rolled up from the
/// parts' prices through the bills of materials in force on 2025-01-01; a few
/// component lines were replaced on 2024-01-01, so the effective date matters.
/// What a made item's standard cost adds to its material is kept as its labour
/// and overhead per unit; a bill line is included in the standard cost exactly
/// when its component is.
/// Runs inside the caller's transaction.
void SeedDemoItems(sqlite3* db);

} // namespace kvtr::demodb
