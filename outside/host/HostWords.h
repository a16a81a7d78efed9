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
    ValueColumn,
    Yes,             ///< a switch that is on, as a condition's value
    No,
    ConditionsOfJob, ///< heading of the chosen job's conditions
    NoJobs,
    Help,
    HelpTopic,
    ReportViewer,
    NextRunColumn,
    FailureColumn,
    RunsOfJob,       ///< heading of the chosen job's runs
    RunColumn,
    ScheduledColumn,
    StartedColumn,
    EndedColumn,
    RowsColumn,
    NoteColumn,
    AtOnce,          ///< the run moment of a job that runs as soon as it can
    Missed,          ///< a run that was due while no server ran
    RerunOf,         ///< "%1": the number of the run repeated
    OutputsRemoved,
    CancelJob,
    Refresh,
    RunAgain,
    JobCancelled,    ///< "%1": the job
    RunQueuedAgain,  ///< "%1": the job, "%2": the run repeated, "%3": the new run
    Messages,        ///< the programs window's button, before the count of unread messages
    InboxTitle,
    TitleColumn,
    TimeColumn,
    Unread,
    Read,
    NoMessages,
};

/// The text of word in language (UTF-16).
QString HostQText(demodb::Language language, HostWord word);
/// The same in the machine's ANSI code page, for the captions of the host's forms.
AnsiString HostAnsiText(demodb::Language language, HostWord word);

} // namespace kvtr::host
