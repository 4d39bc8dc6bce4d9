// registry_access_test.cpp - registry values by path text, the program key and file associations.
#include "core/registry_access.h"

#include "core/pending_error.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string dataFolder() {
    return platform::specialFolder(platform::SpecialFolder::LocalData);
}

std::string desktopFile() {
    return dataFolder() + "/applications/quarix.desktop";
}

std::string mimeFile() {
    return dataFolder() + "/mime/packages/quarix.xml";
}

std::string fileText(const std::string& name) {
    std::string text;
    platform::readWholeFile(name, text);
    return text;
}

std::string classValue(const std::string& key) {
    std::string text;
    if (!platform::readRegistryString(platform::RegistryRoot::ClassesRoot, key, "", text))
        return "<missing>";
    return text;
}

class RegistryAccess : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::deleteFile(platform::registryStorePath());
        platform::deleteFile(platform::registryStorePath() + ".bad");
        platform::deleteFile(desktopFile());
        platform::deleteFile(mimeFile());
        clearError();
        savedProgramFolder_ = programFolder;
        programFolder = "/opt/stat tools/q%x";
    }
    void TearDown() override {
        programFolder = savedProgramFolder_;
        clearError();
    }

  private:
    std::string savedProgramFolder_;
};

std::string path(int levels) {
    std::string p = "HKEY_CURRENT_USER";
    for (int i = 1; i <= levels; ++i)
        p += "\\K" + std::to_string(i);
    return p;
}

} // namespace

TEST_F(RegistryAccess, KeyPathsAreCheckedBeforeTheStore) {
    struct Case {
        std::string path;
        bool works;
    };
    const Case cases[] = {
        {"HKEY_LOCAL_MACHINE\\Software\\A", true},
        {"HKEY_CLASSES_ROOT\\.wf1", true},
        {"HKEY_USERS\\Default", true},
        {"HKEY_CURRENT_USER\\Software", true},
        {"hkey_current_user\\Software", false},
        {"HKEY_Current_User\\Software", false},
        {"HKEY_CURRENT_CONFIG\\Software", false},
        {"HKCU\\Software", false},
        {"", false},
        {path(7), true},
        {path(8), false},
        {"HKEY_CURRENT_USER\\" + std::string(127, 'a'), true},
        {"HKEY_CURRENT_USER\\" + std::string(128, 'a'), false},
        {std::string(128, 'H'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.substr(0, 60));
        EXPECT_EQ(writeRegistryValue(c.path.c_str(), "V", "text"), c.works);
        vstring out = "unchanged";
        EXPECT_EQ(readRegistryValue(c.path.c_str(), "V", out), c.works);
        EXPECT_STREQ(out.text(), c.works ? "text" : "unchanged");
    }
}

TEST_F(RegistryAccess, OnlyStringValuesRead) {
    ASSERT_TRUE(platform::writeRegistryInteger(platform::RegistryRoot::CurrentUser, "Software\\T",
                                               "Count", 12));
    vstring out = "unchanged";
    EXPECT_FALSE(readRegistryValue("HKEY_CURRENT_USER\\Software\\T", "Count", out));
    EXPECT_FALSE(readRegistryValue("HKEY_CURRENT_USER\\Software\\T", "Missing", out));
    EXPECT_FALSE(readRegistryValue("HKEY_CURRENT_USER\\Software\\None", "Count", out));
    EXPECT_STREQ(out.text(), "unchanged");

    // The default value has the empty name; a value is stored as given.
    ASSERT_TRUE(writeRegistryValue("HKEY_CLASSES_ROOT\\.xyz", "", "Some.Type"));
    ASSERT_TRUE(readRegistryValue("HKEY_CLASSES_ROOT\\.xyz", "", out));
    EXPECT_STREQ(out.text(), "Some.Type");
}

TEST_F(RegistryAccess, ValueMustFitTheScratchArea) {
    std::string fits(TextScratch::StartCapacity - 1, 'x');
    std::string tooLong(TextScratch::StartCapacity, 'x');
    ASSERT_TRUE(writeRegistryValue("HKEY_CURRENT_USER\\Software\\T", "Fits", fits.c_str()));
    ASSERT_TRUE(writeRegistryValue("HKEY_CURRENT_USER\\Software\\T", "Long", tooLong.c_str()));
    vstring out;
    EXPECT_TRUE(readRegistryValue("HKEY_CURRENT_USER\\Software\\T", "Fits", out));
    EXPECT_EQ(out.length(), TextScratch::StartCapacity - 1);
    EXPECT_FALSE(readRegistryValue("HKEY_CURRENT_USER\\Software\\T", "Long", out));
}

TEST_F(RegistryAccess, SettingsLiveUnderTheProgramKey) {
    ASSERT_TRUE(writeRegistrySetting("IniPath", "/srv/settings"));
    std::string text;
    ASSERT_TRUE(platform::readRegistryString(platform::RegistryRoot::CurrentUser,
                                             "Software\\Brenmoor\\Quarix", "IniPath", text));
    EXPECT_EQ(text, "/srv/settings");
    vstring out;
    EXPECT_TRUE(readRegistrySetting("inipath", out));
    EXPECT_STREQ(out.text(), "/srv/settings");
    EXPECT_FALSE(readRegistrySetting("TempPath", out));
}

TEST_F(RegistryAccess, DamagedStoresReadAsEmpty) {
    const std::string stores[] = {
        std::string("QUARIX REGISTRY 1\n[HKEY_CURRENT_USER\\Software\\Brenmoor\\Quarix]\nIniP"),
        std::string("\x00\x01\xFF\xFE binary\x00 junk", 18),
        "QUARIX REGISTRY 1\n[HKEY_CURRENT_USER\\Software\\Brenmoor\\Quarix]\nIniPath=s:" +
            std::string(1 << 20, 'z'),
        "",
    };
    for (const std::string& store : stores) {
        ASSERT_EQ(platform::writeFileAtomically(platform::registryStorePath(), store),
                  platform::FileError::None);
        vstring out = "unchanged";
        readRegistrySetting("IniPath", out); // must not crash; may or may not find a value
        EXPECT_FALSE(readRegistrySetting("TempPath", out));
        EXPECT_TRUE(writeRegistrySetting("TempPath", "/tmp/work"));
        EXPECT_TRUE(readRegistrySetting("TempPath", out));
        EXPECT_STREQ(out.text(), "/tmp/work");
    }
}

TEST_F(RegistryAccess, RegistrationWritesTheClassKeys) {
    registerFileAssociations(".wf1", "Quarix.Workfile", "Quarix Workfile", 1, true);
    registerFileAssociations(".q0", "Quarix.IndexFile", "Quarix Index File", 4, false);
    EXPECT_EQ(classValue(".wf1"), "Quarix.Workfile");
    EXPECT_EQ(classValue("Quarix.Workfile"), "Quarix Workfile");
    EXPECT_EQ(classValue("Quarix.Workfile\\DefaultIcon"), "/opt/stat tools/q%x/quarix,1");
    EXPECT_EQ(classValue("Quarix.Workfile\\shell\\open\\command"), "/opt/stat tools/q%x/quarix %1");
    EXPECT_EQ(classValue(".q0"), "Quarix.IndexFile");
    EXPECT_EQ(classValue("Quarix.IndexFile\\DefaultIcon"), "/opt/stat tools/q%x/quarix,4");
    EXPECT_EQ(classValue("Quarix.IndexFile\\shell\\open\\command"), "<missing>");
}

TEST_F(RegistryAccess, ExistingAssociationsStayAsTheyAre) {
    registerFileAssociations(".wf1", "Quarix.Workfile", "Quarix Workfile", 1, true);
    programFolder = "/elsewhere";
    registerFileAssociations(".wf1", "Quarix.Other", "Changed", 7, true);
    EXPECT_EQ(classValue(".wf1"), "Quarix.Workfile");
    EXPECT_EQ(classValue("Quarix.Workfile\\DefaultIcon"), "/opt/stat tools/q%x/quarix,1");
    EXPECT_EQ(classValue("Quarix.Other"), "<missing>");

    // Another program's extension: nothing of ours is written.
    ASSERT_TRUE(writeRegistryValue("HKEY_CLASSES_ROOT\\.prg", "", "Other.Program"));
    registerFileAssociations(".prg", "Quarix.Program", "Quarix Program", 3, true);
    EXPECT_EQ(classValue(".prg"), "Other.Program");
    EXPECT_EQ(classValue("Quarix.Program"), "<missing>");

    // An empty default value does not count as an association.
    ASSERT_TRUE(writeRegistryValue("HKEY_CLASSES_ROOT\\.qdb", "", ""));
    registerFileAssociations(".qdb", "Quarix.Database", "Quarix Database", 2, true);
    EXPECT_EQ(classValue(".qdb"), "Quarix.Database");
}

TEST_F(RegistryAccess, NothingWhileAnErrorIsPending) {
    raiseError(err::NotFoundOnDisk);
    registerFileAssociations(".wf1", "Quarix.Workfile", "Quarix Workfile", 1, true);
    EXPECT_EQ(pendingErrorCode(), err::NotFoundOnDisk);
    clearError();
    EXPECT_EQ(classValue(".wf1"), "<missing>");
    EXPECT_FALSE(platform::fileExists(desktopFile()));
}

TEST_F(RegistryAccess, ProgramTypesReachTheDesktop) {
    registerProgramFileTypes();
    EXPECT_EQ(fileText(desktopFile()),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Version=1.0\n"
              "Name=Quarix\n"
              "Comment=Econometrics and statistics workbench\n"
              "Exec=\"/opt/stat tools/q%%x/quarix\" %f\n"
              "Icon=quarix\n"
              "Terminal=false\n"
              "Categories=Science;Math;Education;\n"
              "MimeType=application/x-quarix-workfile;application/x-quarix-program;"
              "application/x-quarix-database;\n");
    EXPECT_EQ(fileText(mimeFile()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
              "  <mime-type type=\"application/x-quarix-workfile\">\n"
              "    <comment>Quarix Workfile</comment>\n"
              "    <glob pattern=\"*.wf1\"/>\n"
              "  </mime-type>\n"
              "  <mime-type type=\"application/x-quarix-program\">\n"
              "    <comment>Quarix Program</comment>\n"
              "    <glob pattern=\"*.prg\"/>\n"
              "  </mime-type>\n"
              "  <mime-type type=\"application/x-quarix-database\">\n"
              "    <comment>Quarix Database</comment>\n"
              "    <glob pattern=\"*.qdb\"/>\n"
              "  </mime-type>\n"
              "  <mime-type type=\"application/x-quarix-indexfile\">\n"
              "    <comment>Quarix Index File</comment>\n"
              "    <glob pattern=\"*.q0\"/>\n"
              "    <glob pattern=\"*.q1a\"/>\n"
              "    <glob pattern=\"*.q1b\"/>\n"
              "  </mime-type>\n"
              "</mime-info>\n");
}

TEST_F(RegistryAccess, DesktopFilesEscapeWhatTheirFormatsReserve) {
    programFolder = "/opt/a\"b$c";
    registerFileAssociations(".abc", "Quarix.Odd", "Tom & Jerry <files>", 1, true);
    std::string desktop = fileText(desktopFile());
    EXPECT_NE(desktop.find("Exec=\"/opt/a\\\\\"b\\\\$c/quarix\" %f\n"), std::string::npos)
        << desktop;
    std::string xml = fileText(mimeFile());
    EXPECT_NE(xml.find("<comment>Tom &amp; Jerry &lt;files&gt;</comment>"), std::string::npos)
        << xml;
}
