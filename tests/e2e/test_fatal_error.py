"""A run-time error shows its report and ends the program with exit code -1
without running the exit routines, and takes the notification icon with it."""

import re
import unittest

from harness import FATAL_DEMO, SessionTest, tray_icons, wait_for


# fatal_demo's argument and the error message its report must carry.
REPORTS = [
    ("binding", "无法找到指定DLL库文件“user32.dll”中的输出命令“NoSuchFunctionAnywhere”"),
    ("memory", "分配 1234567 字节内存失败!"),
    ("start", "载入启动窗口失败"),  # the real start window, refused by the system
    ("control", "找不到控件“编辑框9”"),  # a name the settings window's table lacks
]
# The overlay loaded as Add loads it, while one drawing function on the way
# to its watermark fails: the report names it. The measuring DC is the first
# that CreateCompatibleDC makes.
DRAWING_FAILURES = ["GetObjectW", "CreateCompatibleDC", "CreateFontIndirectW", "SelectObject",
                    "GetTextExtentPoint32W", "FillRect", "TextOutW", "GdiFlush"]
REPORTS += [(f"drawing:{name}", f"调用系统函数“{name}”失败!") for name in DRAWING_FAILURES]


# fatal_demo's misuse of the C++ library, with the watermark and its icon up,
# and what the report must say of it.
LIBRARY_REPORTS = [
    ("alloc", "C++ 运行库出错：内存不足（std::bad_alloc）"),
    ("array", "C++ 运行库出错：数组长度无效（std::bad_array_new_length）"),
    ("function", "C++ 运行库出错：调用了空的函数对象（std::bad_function_call）"),
    ("length", "C++ 运行库出错：长度超出上限（std::length_error：vector::reserve）"),
    ("logic", "C++ 运行库出错：违反前提条件（std::logic_error：basic_string: construction from "
              "null is not valid）"),
    ("range", "C++ 运行库出错：下标越界（std::out_of_range：basic_string::at: __n "
              "(which is 3) >= this->size() (which is 0)）"),
    ("terminate", "C++ 运行库要求结束程序（std::terminate）"),
]
CUE = 0x8000 + 0x3000  # WM_APP + 0x3000, fatal_demo's cue


class FatalErrorReport(SessionTest):
    tray = False

    def test_each_error_is_reported_and_ends_with_code_minus_1(self):
        for case, message in REPORTS:
            with self.subTest(case=case):
                program = self.start_program(FATAL_DEMO, [case])
                try:
                    box = wait_for(lambda: self.probe.fields("dismiss", "错误"), 60)
                    self.assertIsNotNone(box, "no error box appeared")
                    self.assertEqual(box["text"], "运行时出错!\r\n\r\n错误信息：" + message)
                    self.assertEqual(program.wait(), 255, "exit code -1")
                    self.assertNotIn("exit routine ran", program.output())
                finally:
                    program.kill()  # so that a box left up cannot answer for the next case

    def refused_watermark_surface(self, *args):
        """Runs the overlay with a watermark whose surface cannot be had;
        returns the report's text and what the program printed."""
        program = self.start_program(FATAL_DEMO, ["picture", *args])
        try:
            self.assertIsNotNone(wait_for(lambda: self.probe.find("错误"), 60),
                                 "no error box appeared")
            # The screen-sized overlay stands behind the box, see-through: no
            # grey veil of its background anywhere beside the box.
            colours = lambda: {p for row in self.probe.pixels(0, 0, 400, 200) for p in row}
            self.assertTrue(wait_for(lambda: colours() == {(0, 0, 0)}, 20), colours())
            box = self.probe.fields("dismiss", "错误")
            self.assertEqual(program.wait(), 255, "exit code -1")
            output = program.output()
            self.assertNotIn("exit routine ran", output)
            return box["text"], output
        finally:
            program.kill()

    def test_a_watermark_surface_that_cannot_be_had_is_reported_not_veiled(self):
        text, _ = self.refused_watermark_surface()
        # A text past every edge reaches the whole 1920 x 1080 screen: 1081
        # rows of 5760 bytes, one spare row for the file's header.
        self.assertEqual(text, "运行时出错!\r\n\r\n错误信息：分配 6226560 字节内存失败!")

    def test_the_report_names_the_bytes_that_one_line_asked_for(self):
        text, output = self.refused_watermark_surface("line")
        asked = re.search(r"分配 (\d+) 字节内存失败!$", text)
        self.assertIsNotNone(asked, text)
        self.assertEqual(f"refused {asked[1]}", output.splitlines()[0], "the bytes asked for")
        self.assertLess(int(asked[1]), 1920 * 1080 * 3, "one line's, not the screen's")

    def test_end_program_runs_the_exit_routines_once(self):
        program = self.start_program(FATAL_DEMO, ["end"])
        self.assertEqual(program.wait(), 7)
        self.assertEqual(program.output().count("exit routine ran"), 1)


class LibraryErrorReport(SessionTest):
    def test_each_library_error_is_reported_ends_with_code_minus_1_and_takes_the_icon(self):
        for case, message in LIBRARY_REPORTS:
            with self.subTest(case=case):
                program = self.start_program(FATAL_DEMO, [case])
                try:
                    ready = program.process.stdout.readline().decode().strip()
                    key, _, overlay = ready.partition("=")
                    self.assertEqual(key, "overlay", "the overlay did not load")
                    self.assertEqual(len(wait_for(lambda: tray_icons(self.session), 60)), 1,
                                     "no notification icon docked")
                    self.assertEqual(self.probe.run("post", overlay, CUE, 0, 0)[0], 0)
                    self.assertIsNotNone(wait_for(lambda: self.probe.find("错误"), 60),
                                         "no error box appeared")
                    self.assertTrue(wait_for(lambda: not tray_icons(self.session), 30),
                                    "the icon is still docked behind the report")
                    box = self.probe.fields("dismiss", "错误")
                    self.assertEqual(box["text"], "运行时出错!\r\n\r\n错误信息：" + message)
                    self.assertEqual(program.wait(), 255, "exit code -1")
                    self.assertNotIn("exit routine ran", program.output())
                    self.assertEqual(tray_icons(self.session), [], "an icon was left behind")
                finally:
                    program.kill()


if __name__ == "__main__":
    unittest.main()
