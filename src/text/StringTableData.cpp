// The string table: one row per text id, Chinese and English, UTF-8. Keep the rows sorted by id;
// the checks at the end of the file refuse to compile a table that is not.
#include <algorithm>
#include <array>

#include "text/StringTable.h"

namespace korvo::text {

namespace {

// The texts are string literals, so the views in a row stay valid for the whole run. to_array
// takes the count from the list: a new row needs its place by id but no size change. An id here
// must equal its constant in TextIds.h, because lookup goes by number alone. Leave 10000 to 19999
// free, since TextByFullId reads those as English N. Keep placeholders such as %1 the same in both
// languages, and keep the blank that opens the Chinese text of 20001: SetPosErrorText puts the
// type group name straight before it.
constexpr std::array kRows = std::to_array<StringRow>({
    // Input source page.
    {150, "输入源", "Input source"},
    {151, "频率(Hz)", "Freq(Hz)"},
    {152, "电平(dBFS)", "Level(dBFS)"},
    {153, "正弦波", "Sine"},
    {154, "白噪音", "White"},
    {155, "粉红噪音", "Pink"},
    {156, "模拟输入", "Analog input"},
    {157, "信号发生器", "Signal Generator"},
    // Setting menu.
    {202, "系统", "System"},
    {203, "信号发生器", "Signal Generator"},
    {204, "GPIO", "GPIO"},
    {205, "通道拷贝", "Channel Copy"},
    {206, "摄像跟踪", "Camera Tracking"},
    {207, "帮助", "Help"},
    {208, "中文", "中文"},
    {209, "English", "English"},
    // window dialogs: the waiting notice
    {210, "请等候......", "Waiting......"},
    {212, "正在下载.......", "Downloading......."},
    // Central-control command list.
    {300, "调用模式", "Call Mode"},
    {301, "保存模式", "Save Mode"},
    {302, "调用场景", "Call scenario"},
    {303, "保存场景", "Save scenario"},
    {304, "静音", "Mute"},
    {305, "非静音", "Non-mute"},
    {306, "静音翻转", "Turn-to-mute"},
    {307, "会议矩阵IN(静音开关)", "Audio Matrix IN(Mute Switch Command)"},
    {308, "会议矩阵OUT(静音开关)", "Audio Matrix OUT(Mute Switch Command)"},
    {309, "会议矩阵IN(音量+/-)", "Audio Matrix IN(Volume +/-)"},
    {310, "会议矩阵OUT(音量+/-)", "Audio Matrix OUT(Volume +/-)"},
    {311, "音量+", "Volume +"},
    {312, "音量-", "Volume -"},
    {313, "会议矩阵IN(音量设定)", "Audio Matrix IN(Adjust Volume)"},
    {314, "会议矩阵OUT(音量设定)", "Audio Matrix OUT(Adjust Volume)"},
    {316, "中控命令", "Central Command"},
    // Matrix page title.
    {400, "混音器", "Mixer"},
    // Texts without a device id (20000 and above, see TextIds.h).
    {20001, " 设定Pos错误!", "Set Pos Error!"},
    {20010, "控件一览", "Controls gallery"},
    {20011, "推子与开关", "Faders and switches"},
    {20012, "电平表", "Level meters"},
    {20013, "数值与掩码输入", "Numeric and masked fields"},
    {20014, "按钮", "Buttons"},
    {20015, "下拉选择", "Selectors"},
    {20016, "标签", "Labels"},
    {20020, "静音", "Mute"},
    {20021, "反相", "Phase"},
    {20022, "联动", "Link"},
    {20023, "旁通", "Bypass"},
    {20024, "不可用", "Disabled"},
    {20025, "自动增益", "Auto gain"},
    // overview page
    {20100, "联调%1", "Link %1"},
    {20101, "IN (1-16)", "IN (1-16)"},
    {20102, "OUT (1-16)", "OUT (1-16)"},
    {20103, "输入", "IN"},
    {20104, "输出", "OUT"},
    {20105, "矩阵混音", "Matrix mixer"},
    {20106, "自动混音", "Automatic mixer"},
    // end of overview page
    // main window
    {20300, "总览", "Overview"},
    {20301, "输入", "Input"},
    {20302, "输出", "Output"},
    {20303, "静音", "Mute"},
    {20304, "调用", "Load"},
    {20305, "保存", "Save"},
    {20306, "导入", "Import"},
    {20307, "导出", "Export"},
    {20308, "设置", "Setting"},
    {20309, "连接", "Connect"},
    {20310, "断开", "Disconnect"},
    {20311, "当前程序:", "Name:"},
    {20312, "输入通道页将在后续版本提供", "The input channel page arrives with a later version"},
    {20313, "输出通道页将在后续版本提供", "The output channel page arrives with a later version"},
    {20314, "关于 Korvo-V1.0.2(&A)...", "About Korvo-V1.0.2(&A)..."},
    {20315, "文件读错误", "File read Error"},
    {20316, "音乐文件读错误", "MusicFile read Error"},
    {20317, "音乐文件写错误", "MusicFile Write Error"},
    {20318, "已锁定", "Locked"},
    {20319, "提示", "Tips"},
    // end of main window
    // window dialogs
    {20400, "连接", "Connecting"},
    {20401, "连接", "Connect"},
    {20402, "退出", "Quit"},
    {20403, "USB", "USB"},
    {20404, "网络", "Network"},
    {20405, "IP", "IP"},
    {20406, "搜索", "Search"},
    {20407, "搜索中...", "Searching..."},
    {20408, "Wifi", "Wifi"},
    {20409, "串口", "COM"},
    {20410, "端口", "Port"},
    {20411, "波特率", "Baud Rate"},
    {20420, "调用", "Load"},
    {20421, "保存", "Save"},
    {20422, "取消", "Cancel"},
    {20423, "序号", "NO."},
    {20424, "组名", "Program"},
    {20425, "请先联机", "Please open the Link"},
    {20426, "警告", "Warnning"},
    {20427, "请选择调用组", "Please select a group"},
    {20428, "请选择保存组", "Please select save group"},
    {20429, "Warning", "Warning"},
    {20430, "程序名称", "Name"},
    {20431, "程序名:", "Name:"},
    {20432, "确定", "OK"},
    {20440, "声明", "Notice"},
    {20441, "Korvo — © Korvo 开发者。保留所有权利。", "Korvo — © the Korvo developers. All rights reserved."},
    {20442, "Error", "Error"},
    {20443, "未设置访问码", "No access code is configured"},
    {20445, "关于 Korvo", "关于 Korvo"},
    {20446, "Korvo-V1.0.2 版", "Korvo-V1.0.2 版"},
    // end of window dialogs
    {20550, "%1 未完成：%2", "%1 did not complete: %2"},
    {20551, "%1 秒内无应答", "no reply within %1 s"},
    {20552, "设备在命令执行期间切换了程序", "the device changed its program during the command"},
    {20553, "已生效：%1", "applied: %1"},
    {20554, "未生效：%1", "not applied: %1"},
    {20555, "设备报告错误", "the device reported an error"},
    {20556, "连接已断开", "the link closed"},
    {20557, "没有设备应答（已询问：%1）", "no device answered (asked: %1)"},
    {20558, "文件太短（%1 字节）", "too short (%1 bytes)"},
    {20559, "文件太长（%1 字节）", "too long (%1 bytes)"},
    {20560, "版本未知（%1）", "unknown version (%1)"},
    {20561, "不是普通文件", "not a regular file"},
    {20562, "文件为只读", "the file is read-only"},
    {20563, "无法打开（%1）", "cannot open (%1)"},
    {20564, "程序 %1 的设置", "settings of program %1"},
    {20565, "当前设置的映像", "image of the current settings"},
    // end of korvoctl
    // Matrix and automatic mixer.
    {20800, "矩阵", "Matrix"},
    {20801, "全选", "Select all"},
    {20802, "取消全选", "Deselect all"},
    {20803, "UP", "UP"},
    {20804, "DOWN", "DOWN"},
    {20805, "AM", "AM"},
    {20806, "AEC/AEN", "AEC/AEN"},
    {20807, "Out%1", "Out%1"},
    {20808, "交叉点电平(dB)", "Crosspoint level (dB)"},
    {20810, "自动混音", "Auto Mixer"},
    {20811, "增益(dB)", "Gain(dB)"},
    {20812, "斜率", "Slope"},
    {20813, "响应时间(ms)", "Response(ms)"},
    {20814, "CH%1", "CH%1"},
    {20815, "自动", "Auto"},
    {20816, "开关", "On/Off"},
    {20817, "输出", "Output"},
    // end of matrix and automatic mixer
    // Reconnect, edits not applied, transfer progress.
    {21100, "正在重新连接（第 %1 次）", "Reconnecting (attempt %1)"},
    {21101, "自动重新连接", "Reconnect automatically"},
    {21102, "未生效的修改", "Edits not applied"},
    {21103, "连接中断时以下修改未被设备确认，或是在断开期间所做。现在显示的是设备上的设置。",
     "The device did not confirm these edits before the link failed, or they were made while it "
     "was down. The device's own settings are shown now."},
    {21104, "重新发送", "Send them again"},
    {21105, "放弃", "Discard"},
    {21106, "输入 %1", "Input %1"},
    {21107, "输出 %1", "Output %1"},
    {21108, "名称", "name"},
    {21109, "开关、反相、增益、延时", "on/off, polarity, gain, delay"},
    {21110, "其他设置", "other settings"},
    {21111, "压缩器", "compressor"},
    {21112, "噪声门", "noise gate"},
    {21113, "高通与低通滤波", "high-pass and low-pass filters"},
    {21114, "均衡第 %1 段", "EQ band %1"},
    {21115, "自动增益", "automatic gain"},
    {21116, "输入源与信号发生器", "input source and signal generator"},
    {21117, "限幅器", "limiter"},
    {21118, "矩阵路由", "matrix routing"},
    {21119, "系统设置（寄存器 %1）", "system setting (register %1)"},
    {21120, "界面语言", "interface language"},
    {21121, "全局输出开关", "global output switch"},
    {21122, "摄像跟踪", "camera tracking"},
    {21123, "输入联动组", "input link groups"},
    {21124, "输出联动组", "output link groups"},
    {21125, "会议模式", "meeting mode"},
    {21126, "墙面板", "wall panel"},
    {21127, "幻象电源与输入灵敏度", "phantom power and input sensitivity"},
    {21128, "自动混音", "automatic mixer"},
    {21129, "回声消除", "echo canceller"},
    {21130, "GPIO", "GPIO"},
    {21131, "%1：%2", "%1: %2"},
    {21132, "%1 / %2 个报文", "%1 of %2 reports"},
    {21133, "%1 / %2 字节", "%1 of %2 bytes"},
    {21134, "等待超时，正在重试", "Retrying"},
    {21135, "取消", "Cancel"},
    // end of reconnect texts
});

// Compares each row with the one after it, which is enough to prove the order of the whole table:
// if every id is smaller than its right neighbour, no two ids anywhere can be equal or reversed.
// Text depends on this, because its binary search could miss a row that is out of place, and of
// two rows with the same id it would find only the first.
constexpr bool IdsAscending() {
    // adjacent_find looks for a bad pair, so the test is >= and reaching the end means the table
    // is in order. The neighbours 157 and 202 pass; 157 followed by 157, or by 156, would stop the
    // search at that pair and make the result false. With > in place of >= a repeated id would go
    // unnoticed.
    return std::adjacent_find(kRows.begin(), kRows.end(), [](const StringRow& a, const StringRow& b) {
               return a.id >= b.id;
           }) == kRows.end();
}
// Runs while compiling, so a misplaced row breaks the build and the order costs nothing at run
// time. When it fires after an edit, look for the new row among its neighbours: the message does
// not name the id.
static_assert(IdsAscending(), "string table rows must be sorted by id without duplicates");
// Checking the last row covers all of them only because the ids ascend, as the assertion before
// this one proves; back() is then the highest id. At present that is 21135, which leaves room to
// append. A block of texts numbered from 30000 on would need this bound raised first.
static_assert(kRows.back().id < 30000, "new text ids stay below 30000");

}  // namespace

// The only way to the rows from outside, as kRows is local to this source file. The span refers to
// the constant array without copying it, so callers may keep the span, a row's address or a text
// view for as long as the program runs. The array is a compile-time constant, so the rows are
// already in place when other files' static objects are initialised.
std::span<const StringRow> StringRows() { return kRows; }

}  // namespace korvo::text
