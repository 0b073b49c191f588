"""A run-time error shows its report and ends the program with exit code -1
without running the exit routines."""

import re
import unittest

from harness import FATAL_DEMO, SessionTest, wait_for


# fatal_demo's argument and the error message its report must carry.
REPORTS = [
    ("binding", "无法找到指定DLL库文件“user32.dll”中的输出命令“NoSuchFunctionAnywhere”"),
    ("memory", "分配 1234567 字节内存失败!"),
    ("start", "载入启动窗口失败"),  # the real start window, refused by the system
    ("control", "找不到控件“编辑框9”"),  # a name the settings window's table lacks
]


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


if __name__ == "__main__":
    unittest.main()
