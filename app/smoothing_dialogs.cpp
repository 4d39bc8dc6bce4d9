// smoothing_dialogs.cpp - the KernelDensity, KernelReg, LocalRegression, FitOptions, QQPlot,
// DistPlot and QuantOptions forms over the views' option records.
//
// The records keep their texts in fixed fields; a text longer than its
// field is cut at the field's end when it comes back from the form.
#include "app/smoothing_dialogs.h"

#include "core/pending_error.h"
#include "distributions/distribution_graphs.h"
#include "distributions/smoothing_views.h"
#include "ui/qt/dialog_form.h"
#include "ui/ui.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace {

using ui::qt::FormValues;

QWidget* (*parentOf)() = nullptr;

// Moves a record's fields to the form's values or back.
class Fields {
  public:
    Fields(FormValues& v, bool toForm) : v_(v), toForm_(toForm) {}
    template <std::size_t N>
    void text(int id, char (&field)[N]) {
        if (toForm_)
            v_.texts[id] = field;
        else
            copyRecordField(field, int(N), v_.text(id).c_str());
    }
    void state(int id, std::int32_t& field) {
        if (toForm_)
            v_.states[id] = field != 0 ? 1 : 0;
        else
            field = v_.state(id) != 0 ? 1 : 0;
    }

  private:
    FormValues& v_;
    bool toForm_;
};

void enableIf(FormValues& v, int edit, bool on) {
    if (on)
        v.disabled.erase(edit);
    else
        v.disabled.insert(edit);
}

template <class Record>
int runForm(const char* resource, Record& record, void (*fields)(Fields&, Record&),
            void (*enabling)(FormValues&), const std::function<void(int, FormValues&)>& extra = {}) {
    const ui::qt::DialogTemplate* form = ui::qt::findDialogTemplate(resource);
    if (form == nullptr) return ui::IdCancel;
    FormValues values;
    Fields in(values, true);
    fields(in, record);
    enabling(values);
    auto notify = [&](int id, FormValues& now) {
        if (extra) extra(id, now);
        enabling(now);
    };
    const int answer =
        ui::qt::runDialogForm(parentOf ? parentOf() : nullptr, *form, QString(), values, notify);
    if (answer != ui::IdOk) return answer;
    Fields out(values, false);
    fields(out, record);
    return answer;
}

// ---- kernel density ----
void densityFields(Fields& f, KernelDensityTransfer& r) {
    f.state(2901, r.epanechnikov);
    f.state(2902, r.triangular);
    f.state(2903, r.uniform);
    f.state(2904, r.normal);
    f.state(2905, r.biweight);
    f.state(2906, r.triweight);
    f.state(2907, r.cosinus);
    f.state(2909, r.automaticBandwidth);
    f.state(2910, r.userBandwidth);
    f.text(2911, r.bandwidth);
    f.state(2912, r.bracket);
    f.text(2914, r.points);
    f.state(2915, r.linearBinning);
    f.state(2916, r.exact);
    f.text(2917, r.matrixName);
}
void densityEnabling(FormValues& v) { enableIf(v, 2911, v.state(2910) != 0); }

// ---- kernel fit ----
void regressionFields(Fields& f, KernelRegressionTransfer& r) {
    f.state(2921, r.epanechnikov);
    f.state(2922, r.triangular);
    f.state(2923, r.uniform);
    f.state(2924, r.normal);
    f.state(2925, r.biweight);
    f.state(2926, r.triweight);
    f.state(2927, r.cosinus);
    f.state(2929, r.automaticBandwidth);
    f.state(2930, r.userBandwidth);
    f.text(2931, r.bandwidth);
    f.state(2932, r.bracket);
    f.text(2934, r.points);
    f.state(2935, r.linearBinning);
    f.state(2936, r.exact);
    f.state(2938, r.nadarayaWatson);
    f.state(2939, r.localLinear);
    f.state(2940, r.localPolynomial);
    f.text(2941, r.degree);
    f.text(2943, r.fittedName);
}
void regressionEnabling(FormValues& v) {
    enableIf(v, 2931, v.state(2930) != 0);
    enableIf(v, 2941, v.state(2940) != 0);
}

// ---- nearest-neighbour fit ----
void localFields(Fields& f, LocalRegTransfer& r) {
    f.text(2951, r.span);
    f.text(2952, r.degree);
    f.state(2953, r.tricube);
    f.state(2954, r.robust);
    f.state(2955, r.symmetric);
    f.state(2956, r.bracket);
    f.text(2957, r.iterations);
    f.state(2958, r.exact);
    f.state(2959, r.subsampling);
    f.text(2960, r.points);
    f.text(2962, r.fittedName);
}
void localEnabling(FormValues& v) {
    enableIf(v, 2957, v.state(2954) != 0);
    enableIf(v, 2960, v.state(2959) != 0);
}

// ---- global fit ----
void globalFields(Fields& f, GlobalRegTransfer& r) {
    f.state(2971, r.yNone);
    f.state(2972, r.yLog);
    f.state(2973, r.yInverse);
    f.state(2974, r.yPower);
    f.state(2975, r.yBoxCox);
    f.text(2976, r.yPowerParameter);
    f.text(2977, r.yBoxCoxParameter);
    f.state(2979, r.xNone);
    f.state(2980, r.xLog);
    f.state(2981, r.xInverse);
    f.state(2982, r.xPower);
    f.state(2983, r.xBoxCox);
    f.state(2984, r.xPolynomial);
    f.text(2985, r.xPowerParameter);
    f.text(2986, r.xBoxCoxParameter);
    f.text(2987, r.degree);
    f.state(2988, r.robust);
    f.text(2989, r.iterations);
    f.text(2990, r.fittedName);
}
void globalEnabling(FormValues& v) {
    enableIf(v, 2976, v.state(2974) != 0);
    enableIf(v, 2977, v.state(2975) != 0);
    enableIf(v, 2985, v.state(2982) != 0);
    enableIf(v, 2986, v.state(2983) != 0);
    enableIf(v, 2987, v.state(2984) != 0);
    enableIf(v, 2989, v.state(2988) != 0);
}

// ---- quantile method, QQ plot, distribution plot ----
void methodFields(Fields& f, QuantileMethodOptions& r) {
    f.state(1428, r.cleveland);
    f.state(1429, r.ordinary);
    f.state(1430, r.vanDerWaerden);
    f.state(1432, r.tukey);
    f.state(1431, r.blom);
}
void noEnabling(FormValues&) {}

void qqFields(Fields& f, QQPlotOptions& r) {
    f.state(1431, r.normal);
    f.state(1432, r.uniform);
    f.state(1433, r.exponential);
    f.state(1479, r.logistic);
    f.state(1480, r.extremeValue);
    f.state(1434, r.seriesMode);
    f.text(1435, r.list);
}
void qqEnabling(FormValues& v) { enableIf(v, 1435, v.state(1434) != 0); }

void distFields(Fields& f, DistPlotOptions& r) {
    f.state(1424, r.cdf);
    f.state(1426, r.survivor);
    f.state(1425, r.quantile);
    f.state(1499, r.all);
    f.state(1427, r.standardErrors);
    f.text(1498, r.matrixName);
}

// "O&ptions" (159) edits the quantile method while the form stays up.
std::function<void(int, FormValues&)> methodButton(QuantileMethodOptions& method) {
    return [&method](int id, FormValues&) {
        if (id != 159) return;
        QuantileMethodOptions working = method;
        if (runForm("QuantOptions", working, methodFields, noEnabling) == ui::IdOk)
            method = working;
    };
}

} // namespace

void installSmoothingForms(QWidget* (*parent)()) {
    parentOf = parent;
    if (parent == nullptr) {
        installSmoothingDialogs({});
        installDistributionDialogs({});
        return;
    }
    SmoothingDialogs smoothing;
    smoothing.kernelDensity = [](KernelDensityTransfer& r) {
        return runForm("KernelDensity", r, densityFields, densityEnabling);
    };
    smoothing.kernelRegression = [](KernelRegressionTransfer& r) {
        return runForm("KernelReg", r, regressionFields, regressionEnabling);
    };
    smoothing.localRegression = [](LocalRegTransfer& r) {
        return runForm("LocalRegression", r, localFields, localEnabling);
    };
    smoothing.globalRegression = [](GlobalRegTransfer& r) {
        return runForm("FitOptions", r, globalFields, globalEnabling);
    };
    installSmoothingDialogs(smoothing);
    DistributionDialogs distribution;
    distribution.qqPlot = [](QQPlotOptions& r, QuantileMethodOptions& m) {
        return runForm("QQPlot", r, qqFields, qqEnabling, methodButton(m));
    };
    distribution.distPlot = [](DistPlotOptions& r, QuantileMethodOptions& m) {
        return runForm("DistPlot", r, distFields, noEnabling, methodButton(m));
    };
    installDistributionDialogs(distribution);
}
