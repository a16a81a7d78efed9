#pragma once
// The two builds of the module from these sources: the current build 7.1.0 and the earlier build
// 7.0.4 that sites still run. The build chooses one (cmake -DKVTR_EDITION=7.0.4 defines
// KVTR_EDITION_704); everything that tells the two apart is one switch below, tested where its
// feature is created or wired.

#if defined(KVTR_EDITION_704)
#define KVTR_FILE_VERSION "7.0.4"
#define KVTR_EDITION_FEATURE 0
#else
#define KVTR_FILE_VERSION "7.1.0"
#define KVTR_EDITION_FEATURE 1
#endif

// Users named on a job are told when it is done: "完成后通知" with its button, the recipients and
// portal dialogs, and the list in environment row 12 (the earlier build sends row 12 empty, as the
// current build does when nobody is to be told).
#define KVTR_HAS_COMPLETION_NOTICE KVTR_EDITION_FEATURE
// The schedule's hourly cycle: the item "每小时" and its count of hours; cycle kind 3 is never sent.
#define KVTR_HAS_HOURLY_SCHEDULE KVTR_EDITION_FEATURE
// The web report: the button "web报表" and its action.
#define KVTR_HAS_WEB_REPORT KVTR_EDITION_FEATURE
// The edits with their own caption label, TVxEdit, TVxDBEdit and TVxBtnDBEdit. Without them the
// hourly count is the toolkit's plain edit, and none of the three is linked into the module.
#define KVTR_HAS_VX_EDIT KVTR_EDITION_FEATURE
// The client settings of the sections "UserDefine" and "TaskMessageCenter Setting" (read, or
// their defaults taken); without them the reader leaves those fields empty.
#define KVTR_HAS_MESSAGE_CENTER_KEYS KVTR_EDITION_FEATURE
// The server settings "SystemControlAddress" and "OtherSystemControlAddress" (read, or the main
// server's name taken); without them the reader leaves both empty.
#define KVTR_HAS_SYSTEM_CONTROL_KEYS KVTR_EDITION_FEATURE
// The forms convert the display labels and texts of their client data sets' fields (the hook
// HookDataFields, run when a form is created).
#define KVTR_HAS_DATA_FIELD_TEXTS KVTR_EDITION_FEATURE
// An eight-digit date is valid only from 17530101 to 99991231; without the bounds any date of
// the calendar is.
#define KVTR_HAS_DIGITS_DATE_BOUNDS KVTR_EDITION_FEATURE
// A code that fails validation shows "E;000001" or "W;000004"; without them it fails silently.
#define KVTR_HAS_VALIDATION_MESSAGES KVTR_EDITION_FEATURE
// The system information gives the classification entries SYS007 to SYS010 their default labels
// ("商品分类方式一" ...) when the company has none; without them they read empty.
#define KVTR_HAS_CLASSIFICATION_LABELS KVTR_EDITION_FEATURE
// Messages are neither shown nor logged while the Cancel button has the focus.
#define KVTR_HAS_CANCEL_SILENCE KVTR_EDITION_FEATURE
// The program master's record (ADMMB, element 3 "Y") can disable the direct query.
#define KVTR_HAS_QUERY_SWITCH KVTR_EDITION_FEATURE

namespace kvtr::Edition {

/// The file version the module reports (its version resource, its log lines).
inline constexpr const char* FileVersion = KVTR_FILE_VERSION;

inline constexpr bool HasCompletionNotice = KVTR_HAS_COMPLETION_NOTICE;
inline constexpr bool HasHourlySchedule = KVTR_HAS_HOURLY_SCHEDULE;
inline constexpr bool HasWebReport = KVTR_HAS_WEB_REPORT;
inline constexpr bool HasVxEdit = KVTR_HAS_VX_EDIT;
inline constexpr bool HasMessageCenterKeys = KVTR_HAS_MESSAGE_CENTER_KEYS;
inline constexpr bool HasSystemControlKeys = KVTR_HAS_SYSTEM_CONTROL_KEYS;
inline constexpr bool HasDataFieldTexts = KVTR_HAS_DATA_FIELD_TEXTS;
inline constexpr bool HasDigitsDateBounds = KVTR_HAS_DIGITS_DATE_BOUNDS;
inline constexpr bool HasValidationMessages = KVTR_HAS_VALIDATION_MESSAGES;
inline constexpr bool HasClassificationLabels = KVTR_HAS_CLASSIFICATION_LABELS;
inline constexpr bool HasCancelSilence = KVTR_HAS_CANCEL_SILENCE;
inline constexpr bool HasQuerySwitch = KVTR_HAS_QUERY_SWITCH;

} // namespace kvtr::Edition
