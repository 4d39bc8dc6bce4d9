// command_line_file_test.cpp - the first command made from the file named at start.
#include "command/command_line_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(OpenCommandLineFile, ChoosesOpenDbopenOrRunByTheExtension) {
    struct Case {
        const char* line;
        const char* command;
    };
    const Case cases[] = {
        {"", ""},
        {"   ", "RUN "},
        {"\"/data/my file.wf1\"", "OPEN \"/data/my file.wf1\""},
        {"\"/data/Old.WF\"", "OPEN \"/data/Old.WF\""},
        {"\"/data/notes.txt\"", "OPEN \"/data/notes.txt\""},
        {"\"/data/my base.qdb\"", "DBOPEN \"/data/my base.qdb\""},
        {"\"/data/my prog.prg\" a b", "RUN \"/data/my prog.prg\" a b"},
        {"\"/data/noext\" 1", "RUN \"/data/noext\" 1"},
        // Unquoted: the first known extension ends the file; a program's
        // arguments keep their leading blank.
        {"/data/Prog.prg a b", "RUN \"/data/Prog.prg\"  a b"},
        {"/data/macro.WF1", "OPEN \"/data/macro.WF1\""},
        {"/data/book.txt", "OPEN \"/data/book.txt\""},
        {"/data/old.wf", "RUN /data/old.wf"},
        {"/data/db.qdb/inner.wf1", "DBOPEN \"/data/db.qdb\""},
        {"/data/script", "RUN /data/script"},
    };
    for (const Case& c : cases) {
        vstring line(c.line);
        const vstring command = openCommandLineFile(line);
        EXPECT_STREQ(command.text(), c.command) << "for " << c.line;
        EXPECT_STREQ(line.text(), c.command) << "the line is rewritten for " << c.line;
    }
}

} // namespace
