#pragma once
// The texts of the host's own windows in the three interface languages.

#include "demodb/DemoDatabase.h"

#include <kvtr/Variant.h>

#include <QString>

namespace kvtr::host {

enum class HostWord {
    Ok,
    Cancel,
    Close,
    Find,
    RecordCount,     ///< after the number of records: "笔"
    LookupTitle,     ///< the lookup window's title, before the table's name
    CalendarTitle,
    Today,
    ProgramsTitle,
    ProgramsPrompt,
    ProgramColumn,
    NameColumn,
    ModuleColumn,
    Open,
    JobQueue,
    Quit,
    NotInstalled,    ///< beside the module of a program whose module file is missing
    FormFailed,
    LastJob,         ///< the programs window's line after a submission, before the job identifier
    JobColumn,
    StateColumn,
    CompanyColumn,
    SubmitterColumn,
    SubmittedColumn,
    RunAtColumn,
    ConditionColumn,
    ControlColumn,
    ValueColumn,
    ConditionsOfJob, ///< heading of the chosen job's conditions
    NoJobs,
    StateQueued,
    StateRegistered,
    StateFinished,
    Help,
    HelpTopic,
    ReportViewer,
};

/// The text of word in language (UTF-16).
QString HostQText(demodb::Language language, HostWord word);
/// The same in the machine's ANSI code page, for the captions of the host's forms.
AnsiString HostAnsiText(demodb::Language language, HostWord word);

} // namespace kvtr::host
