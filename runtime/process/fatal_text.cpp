/*
 * Builds report texts in FixedText, a fixed buffer that drops whatever does not fit instead of
 * allocating. Every append goes through AppendCharacter, which keeps the buffer terminated after
 * each character. The message builders chain appends to assemble each report.
 */
#include "runtime/process/fatal_text.h"

namespace rt {

FixedText& FixedText::Append(const wchar_t* text) {
    // Stops at 511 characters, keeping the last slot for the terminator.
    while (*text != L'\0' && length_ + 1 < Capacity) {
        AppendCharacter(*text++);
    }
    return *this;
}

FixedText& FixedText::AppendCharacter(wchar_t character) {
    if (length_ + 1 < Capacity) {
        buffer_[length_++] = character;
        // Terminating after each character keeps Get valid whenever the text is cut short.
        buffer_[length_] = L'\0';
    }
    return *this;
}

FixedText& FixedText::AppendNumber(std::uint64_t value) {
    wchar_t digits[24];
    std::size_t n = 0;
    // The do-while gives "0" for zero. Digits come out backwards and are reversed: 305 is
    // collected as "503". Twenty-four slots hold the 20 digits of any uint64 and the terminator.
    do {
        digits[n++] = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
    } while (value != 0);
    wchar_t text[24];
    for (std::size_t i = 0; i < n; ++i) {
        text[i] = digits[n - 1 - i];
    }
    text[n] = L'\0';
    return Append(text);
}

FixedText& FixedText::AppendLibraryText(const char* format, std::va_list args) {
    for (const char* at = format; *at != '\0'; ++at) {
        // Each byte is widened on its own, which is right for ASCII only; a null argument adds
        // nothing.
        if (at[0] == '%' && at[1] == 's') {
            const char* text = va_arg(args, const char*);
            while (text != nullptr && *text != '\0') {
                AppendCharacter(static_cast<unsigned char>(*text++));
            }
            ++at;
        } else if (at[0] == '%' && at[1] == 'z' && at[2] == 'u') {
            AppendNumber(va_arg(args, std::size_t));
            at += 2;
        } else if (at[0] == '%' && at[1] == '%') {
            AppendCharacter(L'%');
            ++at;
        } else {
            // Any other character, a lone % included, is copied as it stands.
            AppendCharacter(static_cast<unsigned char>(*at));
        }
    }
    return *this;
}

FixedText FatalReportText(const wchar_t* message) {
    FixedText text;
    text.Append(L"运行时出错!\r\n\r\n错误信息：").Append(message);
    return text;
}

FixedText AllocationFailureMessage(std::uint64_t bytes) {
    FixedText text;
    text.Append(L"分配 ").AppendNumber(bytes).Append(L" 字节内存失败!");
    return text;
}

FixedText MissingExportMessage(const wchar_t* library, const wchar_t* function) {
    FixedText text;
    text.Append(L"无法找到指定DLL库文件“")
        .Append(library)
        .Append(L"”中的输出命令“")
        .Append(function)
        .Append(L"”");
    return text;
}

FixedText MissingNameMessage(const wchar_t* what, const wchar_t* name) {
    FixedText text;
    text.Append(L"找不到").Append(what).Append(L"“").Append(name).Append(L"”");
    return text;
}

FixedText FailedCallMessage(const wchar_t* function) {
    FixedText text;
    text.Append(L"调用系统函数“").Append(function).Append(L"”失败!");
    return text;
}

namespace {

FixedText& AppendLibraryErrorHead(FixedText& text, const LibraryError& error) {
    // The parenthesis is left open so that each LibraryErrorMessage overload can close it, with or
    // without the library's own text.
    return text.Append(L"C++ 运行库出错：").Append(error.words).Append(L"（").Append(error.name);
}

} // namespace

FixedText LibraryErrorMessage(const LibraryError& error, const char* format, std::va_list args) {
    FixedText text;
    AppendLibraryErrorHead(text, error).Append(L"：").AppendLibraryText(format, args).Append(L"）");
    return text;
}

FixedText LibraryErrorMessage(const LibraryError& error) {
    FixedText text;
    AppendLibraryErrorHead(text, error).Append(L"）");
    return text;
}

} // namespace rt
