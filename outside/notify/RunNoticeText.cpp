/*
 * Builds the localized title and body of a run notice. TextsOf picks one of three constant
 * template tables by language, and the outcome picks the title and body templates. Fill replaces
 * "{name}" placeholders in a single pass. The program part is filled first and then substituted as
 * a value. Remarks and the late-run note are appended after the body is filled.
 */
#include "notify/RunNoticeText.h"

#include <string_view>

namespace kvtr::notify {

namespace {

// The texts are char8_t literals: outside code is compiled with GB narrow literals, and these
// texts must stay UTF-8.
struct NoticeTexts {
    std::u8string_view TitleFinished, TitleEmpty, TitleFailed;
    std::u8string_view BodyFinished, BodyEmpty, BodyFailed;
    // Missed holds "{scheduled}". MissedWithoutMoment is used when Scheduled is empty.
    std::u8string_view Missed, MissedWithoutMoment;
    std::u8string_view Program;   ///< how the program follows the job; "{name}" is replaced
    // The Chinese tables use a space so that the job and the run number stay apart. English uses
    // "" because its Program text starts with a space: "Report job J1, run 2" without a program,
    // "Report job J1 (Sales), run 2" with one.
    std::u8string_view NoProgram; ///< what stands there without a program
    std::u8string_view NoReason;
};

constexpr NoticeTexts Simplified = {
    u8"报表作业 {job} 第 {run} 次运行完成",
    u8"报表作业 {job} 第 {run} 次运行完成（空报表）",
    u8"报表作业 {job} 第 {run} 次运行失败",
    u8"报表作业 {job}{program}第 {run} 次运行完成，共 {rows} 行。\n报表位置：{folder}",
    u8"报表作业 {job}{program}第 {run} 次运行完成，但报表为空，因此不发送报表。",
    u8"报表作业 {job}{program}第 {run} 次运行失败。\n原因：{error}",
    u8"\n本次运行应于 {scheduled} 进行，因当时服务器未运行而延后执行。",
    u8"\n本次运行因到期时服务器未运行而延后执行。",
    u8"（{name}）",
    u8" ",
    u8"未知",
};

constexpr NoticeTexts Traditional = {
    u8"報表作業 {job} 第 {run} 次執行完成",
    u8"報表作業 {job} 第 {run} 次執行完成（空報表）",
    u8"報表作業 {job} 第 {run} 次執行失敗",
    u8"報表作業 {job}{program}第 {run} 次執行完成，共 {rows} 列。\n報表位置：{folder}",
    u8"報表作業 {job}{program}第 {run} 次執行完成，但報表為空，因此不傳送報表。",
    u8"報表作業 {job}{program}第 {run} 次執行失敗。\n原因：{error}",
    u8"\n本次執行應於 {scheduled} 進行，因當時伺服器未執行而延後執行。",
    u8"\n本次執行因到期時伺服器未執行而延後執行。",
    u8"（{name}）",
    u8" ",
    u8"不明",
};

constexpr NoticeTexts English = {
    u8"Report job {job}, run {run} finished",
    u8"Report job {job}, run {run} finished with an empty report",
    u8"Report job {job}, run {run} failed",
    u8"Report job {job}{program}, run {run}, finished with {rows} rows.\nThe report is in {folder}",
    u8"Report job {job}{program}, run {run}, finished, but the report was empty, so no report is sent.",
    u8"Report job {job}{program}, run {run}, failed.\nReason: {error}",
    u8"\nThis run was due at {scheduled} and ran late because the server was not running at that moment.",
    u8"\nThis run ran late because the server was not running at its run moment.",
    u8" ({name})",
    u8"",
    u8"unknown",
};

// Any language other than Cht and Eng, Chs included, falls through to the Simplified table.
const NoticeTexts& TextsOf(demodb::Language language)
{
    switch (language) {
    case demodb::Language::Cht:
        return Traditional;
    case demodb::Language::Eng:
        return English;
    case demodb::Language::Chs:
        break;
    }
    return Simplified;
}

struct Field {
    std::string_view Name;
    std::string Value;
};

/// The text with every "{name}" of a known field replaced by its value in one pass, so a value
/// that itself holds braces (an error text) is never expanded again.
std::string Fill(std::u8string_view text, std::initializer_list<Field> fields)
{
    // Only the element type changes: the same UTF-8 bytes are viewed as char, with no conversion.
    const std::string_view source(reinterpret_cast<const char*>(text.data()), text.size());
    std::string out;
    std::size_t at = 0;
    while (at < source.size()) {
        const std::size_t open = source.find('{', at);
        // When there is no '{', or no '}' after it, the rest is copied unchanged and the loop
        // ends.
        const std::size_t close = open == std::string_view::npos ? open : source.find('}', open);
        if (close == std::string_view::npos) {
            out += source.substr(at);
            break;
        }
        out += source.substr(at, open - at);
        const std::string_view name = source.substr(open + 1, close - open - 1);
        const Field* field = nullptr;
        // If two fields share a name, the last one wins. An unknown name such as "{x}" is copied
        // literally, braces included.
        for (const Field& f : fields)
            if (f.Name == name)
                field = &f;
        out += field ? std::string_view(field->Value) : source.substr(open, close - open + 1);
        // Scanning resumes after the '}' in the template, so braces in a value just appended are
        // never looked at. An Error of "bad {job}" stays literal.
        at = close + 1;
    }
    return out;
}

std::string ProgramPart(const NoticeTexts& texts, const std::string& program)
{
    if (program.empty())
        return Fill(texts.NoProgram, {});
    return Fill(texts.Program, {{"name", program}});
}

} // namespace

std::string NoticeTitle(const RunNotice& notice)
{
    const NoticeTexts& texts = TextsOf(notice.Language);
    // Any outcome other than Failed or Empty uses the finished title.
    const std::u8string_view title = notice.Kind == RunNotice::Outcome::Failed  ? texts.TitleFailed
                                     : notice.Kind == RunNotice::Outcome::Empty ? texts.TitleEmpty
                                                                                : texts.TitleFinished;
    return Fill(title, {{"job", notice.JobId}, {"run", std::to_string(notice.RunNo)}});
}

std::string NoticeBody(const RunNotice& notice)
{
    const NoticeTexts& texts = TextsOf(notice.Language);
    const std::u8string_view body = notice.Kind == RunNotice::Outcome::Failed  ? texts.BodyFailed
                                    : notice.Kind == RunNotice::Outcome::Empty ? texts.BodyEmpty
                                                                               : texts.BodyFinished;
    // Only the failed template uses "{error}". An empty Error reads as the table's "unknown" text.
    const std::string error = notice.Error.empty() ? Fill(texts.NoReason, {}) : notice.Error;
    // Every body is offered all fields, and each template uses only those it holds. For example,
    // BodyEmpty ignores rows and folder.
    std::string out = Fill(body, {{"job", notice.JobId},
                                  {"program", ProgramPart(texts, notice.Program)},
                                  {"run", std::to_string(notice.RunNo)},
                                  {"rows", std::to_string(notice.Rows)},
                                  {"folder", notice.ReportFolder},
                                  {"error", error}});
    // Remarks are left out of failed notices. Otherwise they are appended on a line of their own.
    if (!notice.Remarks.empty() && notice.Kind != RunNotice::Outcome::Failed)
        out += "\n" + notice.Remarks;
    // Both late-run texts begin with "\n", so they always start a new line.
    if (notice.Missed)
        out += notice.Scheduled.empty() ? Fill(texts.MissedWithoutMoment, {})
                                        : Fill(texts.Missed, {{"scheduled", notice.Scheduled}});
    return out;
}

} // namespace kvtr::notify
