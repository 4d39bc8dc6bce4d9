// program_object_test.cpp - program files on disk: the encrypted form, a wrong checksum, binary
// bytes.
//
// A program test cannot make an encrypted file (no command writes one
// without a program window), so these tests write the files into a temporary
// folder and read them back through the program object, as RUN and
// `quarix -b` do.
#include "command/command_interpreter.h"
#include "command/program_runner.h"
#include "command/startup.h"
#include "core/byte_buffer.h"
#include "core/error_codes.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "platform/files.h"
#include "ui/headless_ui.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class ProgramObjectTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { startEngine(nullptr); }

    void SetUp() override {
        clearError();
        ui::install(&ui_);
        // Under the process's own home: a case run alone and its binary run
        // shuffled may run at the same time.
        folder_ = std::filesystem::path(std::getenv("QUARIX_HOME")) / "program_object_test";
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        commandInterpreter.setProgramRunning(false);
        ui::install(nullptr);
        clearError();
        std::filesystem::remove_all(folder_);
    }

    std::string path(const char* name) const { return (folder_ / name).string(); }
    void write(const char* name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string read(const char* name) const {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string takeOutput() {
        std::string shown = out_.str();
        out_.str("");
        return shown;
    }

    std::filesystem::path folder_;
    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
};

const std::string ProgramText = "!x = 3\r\nstatusline x is {!x}\r\n!y = !x / \"t\"\r\n";

TEST_F(ProgramObjectTest, EncryptedSaveReadsBackAndRunsLikeThePlainForm) {
    write("plain.prg", ProgramText);
    ASSERT_EQ(runProgramFile(path("plain.prg").c_str(), {}), 1);
    const std::string plainOutput = takeOutput();

    Program source;
    source.setText(ProgramText.data(), static_cast<int>(ProgramText.size()));
    source.setEncrypted();
    ASSERT_TRUE(source.saveFile(vstring(path("secret.prg").c_str())));
    const std::string bytes = read("secret.prg");
    // The file: the marker 00 FF, a key below 32000, the checksum of the
    // scrambled body, and a body of the text's length that is not the text.
    ASSERT_EQ(bytes.size(), ProgramText.size() + 8);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x00);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xFF);
    const auto byte = [&](int i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]));
    };
    EXPECT_LT(byte(2) | byte(3) << 8, 32000u);
    const std::uint32_t check = byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24;
    EXPECT_EQ(check, checksum32(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 8,
                                bytes.size() - 8));
    EXPECT_NE(bytes.substr(8), ProgramText);

    Program loaded;
    ASSERT_TRUE(loaded.loadFile(vstring(path("secret.prg").c_str())));
    EXPECT_TRUE(loaded.isEncrypted());
    EXPECT_EQ(loaded.text(), ProgramText);

    // Run the way quarix -b runs it: the output is the plain form's, except
    // that a line of an encrypted program never shows its text, and its
    // errors show by number only.
    EXPECT_EQ(plainOutput, "!x = 3\n!X successfully computed\nstatusline x is 3\nx is 3\n"
                           "!y = 3 / \"t\"\nScalar divided by string in \"!y = 3 / \"t\"\"\n");
    ASSERT_EQ(runProgramFile(path("secret.prg").c_str(), {}), 1);
    EXPECT_EQ(takeOutput(), "Encrypted program line\n!X successfully computed\n"
                            "Encrypted program line\nx is 3\nEncrypted program line\n"
                            "Error 173 in encrypted program\n");
}

// A command line of an encrypted program that fails shows no text of the
// line either: neither an object line, which runs with a prefix, nor a
// plain command line.
TEST_F(ProgramObjectTest, AFailingCommandLineOfAnEncryptedProgramShowsNoText) {
    struct Case {
        const char* line;
        int code;
    } cases[] = {
        {"eq1.ls y c x", err::NoWorkfile},
        {"open Secret_Name", err::NotFoundOnDisk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string text = std::string(c.line) + "\r\n";
        write("secret.prg", encryptProgramText(text, 1234));
        EXPECT_EQ(runProgramFile(path("secret.prg").c_str(), {}), 1);
        EXPECT_EQ(takeOutput(), "Encrypted program line\nError " + std::to_string(c.code) +
                                    " in encrypted program\n");
    }
}

TEST_F(ProgramObjectTest, EncryptedFileWithAWrongChecksumIsRefused) {
    std::string bytes = encryptProgramText(ProgramText, 1234);
    bytes[10] = static_cast<char>(bytes[10] ^ 0x01);
    write("broken.prg", bytes);
    Program program;
    EXPECT_FALSE(program.loadFile(vstring(path("broken.prg").c_str())));
    EXPECT_EQ(pendingError.code, err::InvalidChecksum);
    EXPECT_TRUE(program.isEncrypted());
    EXPECT_TRUE(program.text().empty());
    clearError();

    EXPECT_EQ(runProgramFile(path("broken.prg").c_str(), {}), 2);
    EXPECT_EQ(takeOutput(), "Invalid checksum in encrypted file\n");
}

TEST_F(ProgramObjectTest, AShortFileThatBeginsWithTheMarkerIsPlain) {
    const std::string bytes("\x00\xFF"
                            "ab",
                            4);
    write("short.prg", bytes);
    Program program;
    EXPECT_TRUE(program.loadFile(vstring(path("short.prg").c_str())));
    EXPECT_FALSE(errorPending());
    EXPECT_FALSE(program.isEncrypted());
    EXPECT_EQ(program.text(), bytes);
}

TEST_F(ProgramObjectTest, BinaryBytesAreNoProgram) {
    std::string garbage;
    for (int i = 0; i < 256; ++i)
        garbage.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
    write("garbage.prg", garbage);
    EXPECT_EQ(runProgramFile(path("garbage.prg").c_str(), {}), 2);
    EXPECT_EQ(takeOutput(), "garbage.prg is not a program: it holds binary bytes, not text \n");
}

} // namespace
