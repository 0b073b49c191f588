#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace rt {

// Bounded text building for the fatal report. It never allocates, because the
// report must still be shown when the failure was that memory ran out.
class FixedText {
  public:
    static constexpr std::size_t Capacity = 512;

    FixedText& Append(const wchar_t* text);
    FixedText& AppendNumber(std::uint64_t value);
    // Appends a message of the C++ library, whose words are ASCII, formatted
    // as the library formats its own: %s, %zu and %%. Any other conversion
    // is copied as it stands and takes no argument.
    FixedText& AppendLibraryText(const char* format, std::va_list args);
    const wchar_t* Get() const { return buffer_; }

  private:
    FixedText& AppendCharacter(wchar_t character);

    wchar_t buffer_[Capacity] = {};
    std::size_t length_ = 0;
};

inline constexpr const wchar_t* FatalReportTitle = L"错误";
inline constexpr const wchar_t* StartWindowFailedMessage = L"载入启动窗口失败";
inline constexpr const wchar_t* FormDataFailedMessage = L"载入窗口模板数据段出错!";

// The whole text of the report box for a failure's message.
FixedText FatalReportText(const wchar_t* message);
// "分配 N 字节内存失败!"
FixedText AllocationFailureMessage(std::uint64_t bytes);
// "无法找到指定DLL库文件“library”中的输出命令“function”"
FixedText MissingExportMessage(const wchar_t* library, const wchar_t* function);
// "找不到what“name”"
FixedText MissingNameMessage(const wchar_t* what, const wchar_t* name);
// "调用系统函数“function”失败!"
FixedText FailedCallMessage(const wchar_t* function);

// A failure that the C++ library reports (where it would throw): what
// failed in words, the library's name for it, and the library's own message
// when it gives one (a format as AppendLibraryText reads it, or none):
// "C++ 运行库出错：长度超出上限（std::length_error：vector::reserve）"
struct LibraryError {
    const wchar_t* words;
    const wchar_t* name;
};
FixedText LibraryErrorMessage(const LibraryError& error, const char* format, std::va_list args);
FixedText LibraryErrorMessage(const LibraryError& error);
inline constexpr const wchar_t* TerminateMessage = L"C++ 运行库要求结束程序（std::terminate）";

} // namespace rt
