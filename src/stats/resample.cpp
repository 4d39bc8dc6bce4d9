// resample.cpp - RESAMPLE of a series or a group (see resample.h).
#include "stats/resample.h"
#include "stats/option_text.h"
#include "stats/view_object.h"

#include "core/edit_limit.h"
#include "core/dependency.h"
#include "core/engine_services.h"
#include "core/labels.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/text_utils.h"
#include "core/views.h"
#include "core/wildcard.h"
#include "numeric/matrix.h"
#include "numeric/random.h"
#include "numeric/sort_index.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/view_builders.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <memory>
#include <string>
#include <vector>

namespace {

BootStrapDialog* activeDialog = nullptr;

void fail(const char* message) {
    raiseErrorTexts(err::MessageInArgument, message, "");
}

vstring dialogCase(const vstring& text) {
    std::string buffer(static_cast<std::size_t>(text.length()) + 1, '\0');
    text.copyToDialogCase(buffer.data());
    return vstring(buffer.c_str());
}

vstring upper(const vstring& text) {
    vstring out(upperCased(text.text()).c_str());
    out.trim();
    return out;
}

// The settings of one run.
struct Settings {
    vstring pattern;
    vstring groupName;
    int block = 1;
    vstring inputSample, outputSample; // empty: the current sample
    vstring weight;
    bool exclude = false, copy = false, permute = false;
};

void readCommandOptions(const vstring* options, Settings& s) {
    readOptionWords(
        options, false,
        [&s](const std::string& word) {
            if (word == "FIXNA") {
                s.exclude = true;
                s.copy = true;
            } else if (word == "DROPNA") {
                s.exclude = true;
                s.copy = false;
            } else if (word == "PERMUTE" || word == "SHUFFLE") {
                s.permute = true;
            }
        },
        [&s](const std::string& k, const vstring& value) {
            if (k == "NAME" || k == "N") {
                s.groupName = upper(value);
            } else if (k == "BLOCK") {
                s.block = isNumberText(value.text())
                              ? static_cast<int>(parseNumberWithCommas(value.text()))
                              : 0;
            } else if (k == "OUTSMPL") {
                std::string text = value.text();
                if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
                    text = text.substr(1, text.size() - 2);
                s.outputSample = vstring(text.c_str());
            } else if (k == "WEIGHT") {
                s.weight = upper(value);
            }
        });
}

void readDialogOptions(const ResampleOptions& r, Settings& s) {
    vstring block(r.block);
    block.trim();
    s.block =
        isNumberText(block.text()) ? static_cast<int>(parseNumberWithCommas(block.text())) : 0;
    s.permute = r.withoutReplacement != 0;
    s.exclude = r.excludeCopy != 0 || r.excludeNA != 0;
    s.copy = r.excludeCopy != 0;
    s.pattern = upper(r.pattern);
    s.weight = upper(r.weight);
    s.inputSample = upper(r.inputSample);
    s.outputSample = upper(r.outputSample);
}

bool hasAutoSeriesOrLag(const var_list& list) {
    for (int i = 0; i < list.count(); ++i) {
        const nobject* m = list.memberAt(i);
        if ((m != nullptr && m->isUnnamedDependent() != 0) || list.memberLag(i) != 0) return true;
    }
    return false;
}

double memberValue(const var_list& list, int i, int t) {
    const auto* s = dynamic_cast<const series*>(list.memberAt(i));
    if (s == nullptr) return NA;
    const int at = t + list.memberLag(i);
    if (at < 0 || at >= s->observationCount()) return NA;
    return s->values()[at];
}

bool anyMemberNA(const var_list& list, int t) {
    for (int i = 0; i < list.count(); ++i)
        if (isNA(memberValue(list, i, t))) return true;
    return false;
}

std::unique_ptr<sample> sampleFrom(const vstring& text) {
    auto s = std::make_unique<sample>(*activeSample());
    if (!text.empty()) s->setFromText(text, 0);
    return s;
}

void copyRow(const var_list& source, series_list& made, int from, int to) {
    for (int i = 0; i < source.count(); ++i) {
        auto* target = dynamic_cast<series*>(made.memberAt(i));
        if (target != nullptr) target->values()[to] = memberValue(source, i, from);
    }
}

} // namespace

void initResampleOptions(ResampleOptions& r) {
    r = ResampleOptions();
    const sample* current = activeSample();
    const vstring text = current != nullptr ? sample::formatText(*current, 0, nullptr) : vstring();
    r.pattern = dialogCase(vstring("*_B"));
    r.inputSample = dialogCase(text);
    r.outputSample = dialogCase(text);
    r.block = vstring("1");
}

BootStrapDialog::BootStrapDialog(ResampleOptions& record)
    : RecordResourceDialog(ui::NoWindow, "BootStrapGroup", "Resample", record) {}

BootStrapDialog* BootStrapDialog::active() {
    return activeDialog;
}

void BootStrapDialog::controlNotified(int id) {
    if (id != 3558 || record_.withoutReplacement == 0) return;
    record_.includeNA = 1;
    record_.excludeNA = 0;
    record_.excludeCopy = 0;
}

int BootStrapDialog::execute() {
    setupWindow();
    BootStrapDialog* outer = activeDialog;
    activeDialog = this;
    const int answer = ui::current().runDialog(resource().text());
    activeDialog = outer;
    for (vstring* name : {&record_.weight, &record_.pattern, &record_.block})
        *name = cutToEditLimit(*name, ResampleNameLimit);
    for (vstring* text : {&record_.inputSample, &record_.outputSample})
        *text = cutToEditLimit(*text, ResampleSampleLimit);
    return answer;
}

int resampleList(var_list& source, const char* sourceName, series_list& made, vstring& groupName,
                 const vstring& pattern, const vstring* options, int interactive) {
    if (errorPending()) return -1;
    workfile* wf = currentWorkfile();
    if (wf == nullptr || activeSample() == nullptr) {
        raiseError(err::NoWorkfile);
        return -1;
    }
    if (hasAutoSeriesOrLag(source)) {
        fail("This group contains an auto-series. Create a new series for the auto-series before "
             "using this proc.");
        return -1;
    }
    Settings s;
    readCommandOptions(options, s);
    vstring typed(pattern);
    typed.trim();
    s.pattern = typed.empty() ? vstring("*_B") : upper(typed);
    if (interactive != 0) {
        ResampleOptions record;
        initResampleOptions(record);
        if (runModalDialog(new BootStrapDialog(record), false) != ui::IdOk) return -2;
        if (errorPending()) return -1;
        const vstring keptGroup = s.groupName;
        s = Settings();
        readDialogOptions(record, s);
        s.groupName = keptGroup;
    }
    groupName = s.groupName;
    if (s.block < 1) s.block = 1;

    // The new series.
    const vstring names = applyNamePattern(source.namesText(1, 0), s.pattern);
    if (errorPending()) return -1;
    const std::vector<std::string> words = wordsBetween(names.text(), " ");
    if (static_cast<int>(words.size()) != source.count()) {
        raiseError(err::NameCountMismatch);
        return -1;
    }
    for (const std::string& name : words) {
        nobject* found = wf->findObject(name.c_str(), 0, false);
        if (found != nullptr && found->typeCode() != TypeSeries) {
            raiseErrorArgs(err::ExistsWithWrongType, vstring(name.c_str()), vstring());
            return -1;
        }
        for (int i = 0; found != nullptr && i < source.count(); ++i)
            if (upperCased(name) == upperCased(source.memberName(i).text())) {
                raiseError(err::ResampleSameSeries);
                return -1;
            }
    }
    for (const std::string& name : words) {
        made.addSeries(vstring(name.c_str()), 0);
        if (errorPending()) return -1;
    }
    if (s.permute) {
        s.exclude = s.copy = false;
        s.block = 1;
        s.weight = vstring();
    }

    // The samples.
    std::unique_ptr<sample> in = sampleFrom(s.inputSample);
    if (errorPending()) return -1;
    if (in->includedCount == 0) {
        fail("Input sample error. No observation to draw from.");
        return -1;
    }
    std::unique_ptr<sample> out = sampleFrom(s.outputSample);
    if (errorPending()) return -1;
    if (out->includedCount == 0) {
        fail("Output sample error. No observation to fill out.");
        return -1;
    }
    if (s.block >= 2 && (out->gaps > 0 || s.copy)) {
        fail("Block bootstrap with gaps in the output sample is not supported.");
        return -1;
    }
    if (s.permute && in->includedCount < out->includedCount) {
        fail("Input sample must be at least as large as the output sample for draws without "
             "replacement.");
        return -1;
    }
    if (s.copy) {
        std::int16_t* f = out->flags();
        for (int t = std::max(in->first, out->first); t <= std::min(in->last, out->last); ++t)
            if (out->isIncluded(t) && anyMemberNA(source, t)) {
                copyRow(source, made, t, t);
                f[t] = 0;
            }
        out->recount();
    }
    const int lastInput = in->last;
    const int b = s.block;
    std::int16_t* inFlags = in->flags();
    if (s.exclude) {
        in->excludeNA(sampleDataOf(source), nullptr, 0, 0, 9999);
        if (errorPending()) return -1;
        if (b >= 2)
            for (int t = in->first; t <= lastInput - b + 1; ++t) {
                bool whole = true;
                for (int k = 0; k < b && whole; ++k)
                    whole = in->isIncluded(t + k);
                if (!whole) inFlags[t] = 0;
            }
    }
    if (b >= 2)
        for (int t = std::max(lastInput - b + 2, 0); t <= lastInput; ++t)
            inFlags[t] = 0;
    in->recount();
    if (in->includedCount == 0) {
        fail("No observation to draw from after adjusting sample.");
        return -1;
    }

    // The input observations, in order, and the weights of each.
    std::vector<int> pool;
    pool.reserve(static_cast<std::size_t>(in->includedCount));
    for (int t = in->first; t <= in->last; ++t)
        if (in->isIncluded(t)) pool.push_back(t);
    const int m = static_cast<int>(pool.size());
    std::unique_ptr<Vector> cumulative;
    if (!s.weight.empty()) {
        auto* w = dynamic_cast<series*>(wf->findObject(s.weight.text(), 0, false));
        if (w == nullptr) {
            raiseErrorArgs(err::WasNotFound, s.weight, vstring());
            return -1;
        }
        cumulative = std::make_unique<Vector>(m);
        double total = 0;
        for (int k = 0; k < m; ++k) {
            const double v = w->values()[pool[std::size_t(k)]];
            if (isNA(v) || v < 0) {
                fail("The weight series must have non-negative and non-missing values in the "
                     "input sample.");
                return -1;
            }
            total += v;
            cumulative->elements()[k] = total;
        }
        if (total == 0) {
            fail("Weights cannot be all zero.");
            return -1;
        }
        for (int k = 0; k < m; ++k)
            cumulative->elements()[k] /= total;
    }

    if (s.permute) {
        shuffleInts(pool.data(), m);
        int k = 0;
        for (int t = out->first; t <= out->last; ++t)
            if (out->isIncluded(t)) copyRow(source, made, pool[std::size_t(k++)], t);
    } else {
        for (int t = out->first; t <= out->last;) {
            if (!out->isIncluded(t)) {
                ++t;
                continue;
            }
            int position = cumulative ? cumulative->lowerBound(uniformDraw()) : randomInteger(m - 1);
            if (position >= m) position = m - 1;
            if (position < 0) position = 0;
            int from = pool[std::size_t(position)];
            for (int k = 0; k < b && t <= out->last; ++k, ++from, ++t)
                if (out->isIncluded(t)) copyRow(source, made, from, t);
        }
    }

    // The history.
    std::string history = std::string(sourceName) + ".resample(outsmpl=\"" +
                          sample::formatText(*out, 0, nullptr).text() + "\"";
    history += s.copy ? ",fixna" : s.exclude ? ",dropna" : ",withna";
    if (s.permute) history += ",permute";
    if (b >= 2) history += ",block=" + std::to_string(b);
    if (!s.weight.empty()) history += std::string(",weight=") + s.weight.text();
    history += ")";
    for (int i = 0; i < made.count(); ++i)
        if (auto* target = dynamic_cast<series*>(made.memberAt(i))) {
            target->markModified();
            notifyDependents(*target, 1);
            appendLabelHistory(*target, vstring(history.c_str()), out.get());
        }
    return errorPending() ? -1 : 0;
}

namespace {

void showObject(nobject& object) {
    if (windowServices().showObject != nullptr) windowServices().showObject(object, 1, 1);
}

// The new group of a group's RESAMPLE: named by NAME=, replacing another
// group of that name.
void makeResultGroup(series_list& group, series_list& made, const vstring& groupName) {
    if (groupName.empty() && programRunning()) return;
    auto* result = new series_list(made, false);
    if (errorPending()) {
        result->discard();
        return;
    }
    bool closed = false;
    if (!groupName.empty()) {
        workfile* wf = currentWorkfile();
        nobject* found = wf->findObject(groupName.text(), 0, false);
        if (found != nullptr && found->typeCode() != TypeGroup) {
            showObject(*result);
            raiseErrorArgs(err::ExistsWithWrongType, groupName, vstring());
            return;
        }
        if (found != nullptr && upperCased(found->nameText()) == upperCased(group.nameText())) {
            showObject(*result);
            raiseError(err::ResampleSameGroup);
            return;
        }
        if (found != nullptr) {
            if (windowServices().closeObjectWindows != nullptr) {
                windowServices().closeObjectWindows(found);
                closed = true;
            }
            wf->deleteObject(groupName.text(), TypeGroup, false);
        }
        result->rename(groupName, 1, 1);
        if (errorPending()) return;
    }
    if (!programRunning() || closed) showObject(*result);
}

nobject* resampleBuilder(const ViewRequest& request) {
    const bool interactive = (request.flags & ViewAsksDialog) != 0 && request.options == nullptr &&
                             isInteractiveMenuCall();
    const vstring pattern = request.arguments != nullptr ? *request.arguments : vstring();
    if (auto* group = dynamic_cast<series_list*>(request.object)) {
        series_list made;
        vstring groupName;
        const int result = resampleList(*group, group->nameText(), made, groupName, pattern,
                                        request.options, interactive ? 1 : 0);
        if (result >= 0 && !errorPending()) makeResultGroup(*group, made, groupName);
        return nullptr;
    }
    auto* y = requestedObject<series>(request);
    if (y == nullptr) return nullptr;
    series_list one(1);
    one.addMember(y, 0, 0, AtListEnd, 1, nullptr);
    series_list made;
    vstring ignored;
    const int result =
        resampleList(one, y->nameText(), made, ignored, pattern, request.options, interactive ? 1 : 0);
    if (result >= 0 && !errorPending() && made.count() == 1 && !programRunning())
        if (nobject* created = made.memberAt(0)) showObject(*created);
    return nullptr;
}

} // namespace

void installResampleViewBuilder() {
    installViewBuilder(ViewKind::Resample, resampleBuilder);
}
