// group_storage.cpp - the group storage mode of one command and its dialogs.
//
// The mode is one word of bits (store_fetch.h). Between commands it equals
// the settings word "DB Storage Options"; the outermost `DBGrpStorageOption`
// of a command may fix it by a "G=" letter, and `resolveMode` asks at most
// once a command, never in a program. The same dialog record serves the two
// questions and the options menu's defaults ("DBDefaultOpt").
#include "database/store_fetch.h"

#include "core/pending_error.h"
#include "core/session.h"
#include "core/settings.h"
#include "ui/ui.h"

namespace {

constexpr int SettingsDefaultMode = 0xEE;

int settingsWord() {
    return quarixIni != nullptr ? quarixIni->dbStorageOptions : SettingsDefaultMode;
}

void setSettingsWord(int word) {
    if (quarixIni == nullptr) return;
    quarixIni->dbStorageOptions = word;
    quarixIni->writeInt(SectionOptions, KeyDBStorageOptions, word);
}

} // namespace

int groupStorageMode = SettingsDefaultMode;
int groupStorageFixed = 0;
int groupStorageDepth = 0;

DBGrpStorageOption::DBGrpStorageOption(int dir, char letter, int kind) : direction(dir) {
    if (kind == 2) {
        groupStorageMode = GroupStoreDefinition | GroupFetchDefinition;
        groupStorageFixed = 1;
    } else if (kind == 1) {
        groupStorageMode = GroupStoreOneObject | GroupFetchSeries | GroupFetchDefinition;
        groupStorageFixed = 1;
    } else if (groupStorageDepth == 0) {
        groupStorageMode = settingsWord();
        int fixed = 0;
        if (direction == 1) {
            switch (letter) {
            case 'D': fixed = GroupStoreSeries; break;
            case 'L': fixed = GroupStoreDefinition; break;
            case 'S': fixed = GroupStoreSeries | GroupStoreDefinition; break;
            case 'T': fixed = GroupStoreOneObject; break;
            default: break;
            }
        } else {
            switch (letter) {
            case 'B': fixed = GroupFetchSeries | GroupFetchDefinition; break;
            case 'D': fixed = GroupFetchSeries; break;
            case 'L': fixed = GroupFetchDefinition; break;
            default: break;
            }
        }
        if (fixed != 0) {
            groupStorageMode = fixed;
            groupStorageFixed = 1;
        }
    }
    ++groupStorageDepth;
}

DBGrpStorageOption::~DBGrpStorageOption() {
    if (--groupStorageDepth > 0) return;
    groupStorageDepth = 0;
    groupStorageMode = settingsWord();
    groupStorageFixed = 0;
}

int DBGrpStorageOption::resolveMode() const {
    if (programRunning() || groupStorageFixed != 0) return groupStorageMode;
    const bool store = direction == 1;
    if ((groupStorageMode & (store ? GroupStoreAsk : GroupFetchAsk)) == 0) return groupStorageMode;
    groupStorageFixed = 1;
    if (!runGroupStorageDialog(groupStorageMode, store ? "DBGroupStore" : "DBGroupFetch")) {
        raiseErrorIfNone(err::SilentStop);
        return 0;
    }
    return groupStorageMode;
}

// ---- the dialog ----

DBStorageOptionsRecord dbStorageOptionsRecord;

std::int32_t& DBStorageOptionsRecord::flag(int control) {
    for (int i = 0; i < 11; ++i)
        if (Controls[i] == control) return flags[i];
    return flags[10];
}

DBStorageOptionsDialog::DBStorageOptionsDialog(const char* resource) : ResourceDialog(ui::NoWindow, resource) {
    title = "Database Group Storage Options";
}

int DBStorageOptionsDialog::execute() {
    return executeKeeping(dbStorageOptionsRecord);
}

bool runGroupStorageDialog(int& mode, const char* resource) {
    DBStorageOptionsRecord& r = dbStorageOptionsRecord;
    r = DBStorageOptionsRecord{};
    if ((mode & GroupStoreOneObject) != 0)
        r.flag(1880) = 1;
    else if ((mode & GroupStoreDefinition) != 0 && (mode & GroupStoreSeries) != 0)
        r.flag(1881) = 1;
    else if ((mode & GroupStoreDefinition) != 0)
        r.flag(1882) = 1;
    else
        r.flag(1883) = 1;
    if ((mode & GroupFetchDefinition) != 0 && (mode & GroupFetchSeries) != 0)
        r.flag(1884) = 1;
    else if ((mode & GroupFetchDefinition) != 0)
        r.flag(1886) = 1;
    else
        r.flag(1885) = 1;
    r.flag(1888) = (mode & GroupFetchAsk) != 0;
    r.flag(1887) = (mode & GroupStoreAsk) != 0;
    r.flag(1889) = (mode & GroupSinglePrecision) != 0;
    r.flag(1890) = (mode & GroupSinglePrecision) == 0;
    if (runModalDialog(new DBStorageOptionsDialog(resource), false) != ui::IdOk) return false;
    int rebuilt = 0;
    if (r.flag(1880) != 0) rebuilt |= GroupStoreOneObject;
    if (r.flag(1881) != 0) rebuilt |= GroupStoreDefinition | GroupStoreSeries;
    if (r.flag(1883) != 0) rebuilt |= GroupStoreSeries;
    if (r.flag(1882) != 0) rebuilt |= GroupStoreDefinition;
    if (r.flag(1887) != 0) rebuilt |= GroupStoreAsk;
    if (r.flag(1884) != 0) rebuilt |= GroupFetchSeries | GroupFetchDefinition;
    if (r.flag(1885) != 0) rebuilt |= GroupFetchSeries;
    if (r.flag(1886) != 0) rebuilt |= GroupFetchDefinition;
    if (r.flag(1888) != 0) rebuilt |= GroupFetchAsk;
    if (r.flag(1889) != 0) rebuilt |= GroupSinglePrecision;
    mode = rebuilt;
    // Turning a question off lasts beyond the command.
    int word = settingsWord();
    const int before = word;
    if (r.flag(1887) == 0) word &= ~GroupStoreAsk;
    if (r.flag(1888) == 0) word &= ~GroupFetchAsk;
    if (word != before) setSettingsWord(word);
    return true;
}

void editDefaultGroupStorage() {
    int word = settingsWord();
    if (!runGroupStorageDialog(word, "DBDefaultOpt")) return;
    setSettingsWord(word);
    if (groupStorageDepth == 0) groupStorageMode = word;
}
