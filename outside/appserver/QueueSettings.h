#pragma once
// How the queue runner of the report server works: the section "[Work Queue]" of the server
// settings (QuorvelS.ini in the installation folder).

#include <string>

namespace kvtr::appserver {

struct QueueSettings {
    /// The time zone of the run moments (an IANA name such as "Asia/Shanghai"); empty: the
    /// machine's. Key TimeZone.
    std::string TimeZone;
    /// Seconds between two looks at the queue when nothing is due. Key PollSeconds.
    int PollSeconds = 2;
    /// Seconds a runner's hold on a run lasts without being renewed; a runner renews it every
    /// second while the run goes on. Key LeaseSeconds.
    int LeaseSeconds = 30;
    /// Longest run in seconds; the report is stopped then. Key RunTimeLimit.
    int RunTimeLimit = 600;
    /// Most memory of the report process in MB. Key RunMemoryLimit.
    int RunMemoryLimitMb = 4096;
    /// Reports kept per job (the newest runs); older ones are removed. Key KeepRuns.
    int KeepRuns = 10;
    /// Days a report is kept. Key KeepDays.
    int KeepDays = 30;
    /// A run whose moment passed more than this many seconds before the runner saw it counts as
    /// missed (the server was not running). Key MissedAfterSeconds.
    int MissedAfterSeconds = 120;
    /// Interface code page of the reports: "[CodePage] UICodePage".
    std::string InterfaceCodePage = "936";
    /// The generator library; empty: KVTR58S.so beside the server program. Key Generator.
    std::string Generator;
    /// Tests only: a file whose text is the server's current time (ISO 8601; without an offset it
    /// is local time of TimeZone). Key TestClockFile.
    std::string TestClockFile;

    /// Reads the settings of the installation folder (defaults for what is missing or bad).
    static QueueSettings Read(const std::string& installation);
};

} // namespace kvtr::appserver
