/*
 * Maps each HostWord to its text in the three interface languages through one constant table that
 * HostQText scans in order. HostAnsiText takes that result through UTF-8 into the machine's ANSI
 * code page by way of Utf8ToAnsi. The table holds UTF-16 literals, so QString::fromUtf16 builds
 * each text without any code-page step. No state is kept between calls, so the two functions may
 * be called in any order and from any window.
 */
#include "host/HostWords.h"

#include "host/HostText.h"

namespace kvtr::host {

namespace {

// One row of the table: the word it answers and its Simplified, Traditional and English texts.
// Each text is a null-terminated UTF-16 literal with static storage, so the pointers stay valid
// for the whole run and QString can read them at any time.
struct Entry {
    HostWord Word;
    const char16_t* Chs;
    const char16_t* Cht;
    const char16_t* Eng;
};

// The module calls a submitted report a "工作" (work), so the host does the same.
constexpr Entry Entries[] = {
    {HostWord::Ok, u"确定", u"確定", u"OK"},
    {HostWord::Cancel, u"取消", u"取消", u"Cancel"},
    {HostWord::Close, u"关闭", u"關閉", u"Close"},
    {HostWord::Find, u"查找:", u"查找:", u"Find:"},
    {HostWord::RecordCount, u"笔", u"筆", u"records"},
    {HostWord::LookupTitle, u"开窗查询", u"開窗查詢", u"Lookup"},
    {HostWord::CalendarTitle, u"日期", u"日期", u"Date"},
    {HostWord::Today, u"今天", u"今天", u"Today"},
    {HostWord::ProgramsTitle, u"报表程序", u"報表程式", u"Report programs"},
    {HostWord::ProgramsPrompt, u"选择报表程序, 按 “打开” 显示其条件画面:", u"選擇報表程式, 按「開啟」顯示其條件畫面:",
     u"Choose a report program and press Open to show its option screen:"},
    {HostWord::ProgramColumn, u"程序", u"程式", u"Program"},
    {HostWord::NameColumn, u"名称", u"名稱", u"Name"},
    {HostWord::ModuleColumn, u"模块", u"模組", u"Module"},
    {HostWord::Open, u"打开", u"開啟", u"Open"},
    {HostWord::JobQueue, u"工作队列", u"工作佇列", u"Work queue"},
    {HostWord::Quit, u"退出", u"結束", u"Quit"},
    {HostWord::NotInstalled, u"未安装", u"未安裝", u"not installed"},
    {HostWord::FormFailed, u"条件画面无法初始化, 没有送出工作。", u"條件畫面無法初始化, 沒有送出工作。",
     u"The option screen could not start; no work was submitted."},
    {HostWord::LastJob, u"最近送出的工作:", u"最近送出的工作:", u"Last work submitted:"},
    {HostWord::JobColumn, u"工作编号", u"工作編號", u"Work"},
    {HostWord::StateColumn, u"状态", u"狀態", u"State"},
    {HostWord::CompanyColumn, u"公司", u"公司", u"Company"},
    {HostWord::SubmitterColumn, u"送出者", u"送出者", u"Submitted by"},
    {HostWord::SubmittedColumn, u"送出时间", u"送出時間", u"Submitted at"},
    {HostWord::RunAtColumn, u"生成时间", u"生成時間", u"Runs at"},
    {HostWord::ConditionColumn, u"条件", u"條件", u"Condition"},
    {HostWord::ValueColumn, u"内容", u"內容", u"Value"},
    {HostWord::Yes, u"是", u"是", u"Yes"},
    {HostWord::No, u"否", u"否", u"No"},
    {HostWord::ConditionsOfJob, u"所选工作的条件:", u"所選工作的條件:", u"Conditions of the chosen work:"},
    {HostWord::NoJobs, u"工作队列是空的。", u"工作佇列是空的。", u"The work queue is empty."},
    {HostWord::Help, u"帮助", u"說明", u"Help"},
    {HostWord::HelpTopic, u"帮助主题:", u"說明主題:", u"Help topic:"},
    {HostWord::ReportViewer, u"报表查看", u"報表查看", u"Reports"},
    {HostWord::NextRunColumn, u"下次运行", u"下次執行", u"Next run"},
    {HostWord::FailureColumn, u"失败原因", u"失敗原因", u"Failure"},
    {HostWord::RunsOfJob, u"所选工作的运行:", u"所選工作的執行:", u"Runs of the chosen work:"},
    {HostWord::RunColumn, u"次数", u"次數", u"Run"},
    {HostWord::ScheduledColumn, u"预定时间", u"預定時間", u"Scheduled"},
    {HostWord::StartedColumn, u"开始时间", u"開始時間", u"Started"},
    {HostWord::EndedColumn, u"结束时间", u"結束時間", u"Ended"},
    {HostWord::RowsColumn, u"笔数", u"筆數", u"Rows"},
    {HostWord::NoteColumn, u"说明", u"說明", u"Note"},
    {HostWord::AtOnce, u"立即", u"立即", u"at once"},
    {HostWord::Missed, u"错过 (到期时服务器未运行)", u"錯過 (到期時伺服器未執行)", u"missed (due while no server ran)"},
    {HostWord::RerunOf, u"再次运行第 %1 次", u"再次執行第 %1 次", u"again of run %1"},
    {HostWord::OutputsRemoved, u"输出已删除", u"輸出已刪除", u"outputs removed"},
    {HostWord::CancelJob, u"取消作业", u"取消作業", u"Cancel job"},
    {HostWord::Refresh, u"刷新", u"重新整理", u"Refresh"},
    {HostWord::RunAgain, u"再次运行", u"再次執行", u"Run again"},
    {HostWord::JobCancelled, u"工作 %1 已取消, 不再运行。", u"工作 %1 已取消, 不再執行。", u"Work %1 is cancelled; it runs no more."},
    {HostWord::RunQueuedAgain, u"工作 %1 的第 %2 次运行已再次排队, 为第 %3 次。", u"工作 %1 的第 %2 次執行已再次排隊, 為第 %3 次。",
     u"Run %2 of work %1 is queued again as run %3."},
    {HostWord::Messages, u"消息", u"訊息", u"Messages"},
    {HostWord::InboxTitle, u"我的消息", u"我的訊息", u"My messages"},
    {HostWord::TitleColumn, u"标题", u"標題", u"Title"},
    {HostWord::TimeColumn, u"时间", u"時間", u"Time"},
    {HostWord::Unread, u"未读", u"未讀", u"unread"},
    {HostWord::Read, u"已读", u"已讀", u"read"},
    {HostWord::NoMessages, u"没有消息。", u"沒有訊息。", u"No messages."},
};

} // namespace

// Finds word by a linear scan of Entries and uses the first row that matches. A word without a row
// in the table falls through the loop and gives an empty QString rather than failing, so it shows
// as blank text.
QString HostQText(demodb::Language language, HostWord word)
{
    for (const Entry& entry : Entries) {
        if (entry.Word != word)
            continue;
        // Any language other than Cht and Eng falls to the Simplified column, so Chs and any other
        // value read the same texts.
        switch (language) {
        case demodb::Language::Cht: return QString::fromUtf16(entry.Cht);
        case demodb::Language::Eng: return QString::fromUtf16(entry.Eng);
        default: return QString::fromUtf16(entry.Chs);
        }
    }
    return {};
}

// Goes through UTF-8 because Utf8ToAnsi takes UTF-8: toStdString yields the UTF-8 bytes of the
// UTF-16 QString. For example, the Simplified text of Ok leaves the table as UTF-16, passes as
// UTF-8 and comes back as a byte string of the ANSI code page for a form's caption.
AnsiString HostAnsiText(demodb::Language language, HostWord word)
{
    return Utf8ToAnsi(HostQText(language, word).toStdString());
}

} // namespace kvtr::host
