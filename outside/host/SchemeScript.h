#pragma once
// The script commands of condition schemes, for the host's scripted runs. The form is reached
// through its components by name, as for every other command.
//
//   answer scheme NAME [CONDITION=RULE ...]   the next scheme dialog: the name, and a date rule
//                                             for a date condition (its caption in the dialog,
//                                             or its number from 1); RULE is FLAG,AMOUNT,UNIT,
//                                             ANCHOR,DAYS (Y,-1,1,2,0: the last day of the month
//                                             before), a range takes two halves joined by "/";
//                                             then OK. "answer scheme cancel" cancels it. A
//                                             replace question after OK is a dialog of its own.
//   scheme open NAME                          opens the scheme of that name in the list
//   scheme rename OLD NEW                     renames it in place, as typing over its caption
//   scheme delete NAME                        deletes it (answer its question first)
//   scheme expect [NAME ...]                  stop unless the list holds exactly these schemes
//   scheme list                               writes the list's schemes to the log

#include "platform/forms/ScriptedDialogDriver.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace kvtr {
class TForm;
} // namespace kvtr

namespace kvtr::host {

/// Queues the answer of the next scheme dialog; words are those after "answer scheme" (UTF-8).
/// fail receives what went wrong inside the dialog. Raises kvtr::Exception for a rule that
/// cannot be read.
void AnswerSchemeDialog(ScriptedDialogDriver& driver, const std::vector<std::string>& words,
                        std::function<void(const std::string&)> fail);

/// Runs "scheme ..." on form; words are those after "scheme" (UTF-8). Raises kvtr::Exception
/// naming what went wrong.
void RunSchemeCommand(TForm& form, const std::vector<std::string>& words, std::ostream& log);

} // namespace kvtr::host
