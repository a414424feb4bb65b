/*
 * Connects the communication settings dialog to the context. RunCommSetup loads the form from the
 * stored settings and bindings and shows the dialog with an auto-baud probe. On OK it hands the
 * result to ApplyCommSetup, which commits the parameters, rebinds the ports, stores the
 * slow-computer choice, flushes the settings and reopens the ports.
 */
#include "app/CommSetup.h"

#include "link/CalculatedValues.h"
#include "link/LinkApply.h"
#include "seawater/SeriesEquations.h"

namespace vx {

void InstallCalculatedValues(AppContext& app) {
    app.Dialogue.Hooks.CalculatedLine =
        [&app](const std::string& line) -> std::optional<std::string> {
        // Every header line with an air pressure updates the remembered value, even while
        // calculated values are hidden, so switching the display on later uses the latest reading.
        if (const std::optional<double> ap = HeaderAirPressure(line))
            app.Link.InstrumentAirPressureMmHg = *ap;
        const AppSettings& v = app.Values;
        if (!v.DisplayCalc)
            return std::nullopt;
        CalcValueSettings c;
        // The instrument's pressure is used only when the switch is on and a positive value has
        // been seen; with 0, before any header line, the configured pressure applies.
        c.AirPressureMmHg = v.APfromInst && app.Link.InstrumentAirPressureMmHg > 0
                                ? app.Link.InstrumentAirPressureMmHg
                                : v.CalcBarPressHg;
        c.Salinity = v.CalcSal;
        c.ChartDatum = app.Link.ChartDatum;
        c.Density = DensityFormulaOf(app.S);
        c.Oxygen = OxygenUnitOf(app.S);
        return CalculatedValues(line, c);
    };
}

std::string MachineSwitchesPath(const AppContext& app) {
    return app.Options.MachineSettingsPath.empty() ? MachineSettingsPath()
                                                   : app.Options.MachineSettingsPath;
}

CommChanges ApplyCommSetup(AppContext& app, const CommParamForm& form, const FastPcChoice& fastPc,
                           bool* auxSet) {
    SettingsStore& store = *app.Settings;
    // The bindings are read before the commit so that the old ones can be replaced by the new ones
    // when the commit reports a change.
    const PortBindings before = ReadPortBindings(store);
    const CommChanges changes = CommitCommParams(form, app.Values, app.Link, store);
    if (changes.BindingsChanged)
        ReplaceBindings(app.Ports.Ports(), before, ReadPortBindings(store));

    std::string machineError;
    const RestartNotice notice = CommitFastPcChoice(fastPc, store, MachineSwitchesPath(app),
                                                    app.Switches.FastPC, &machineError);
    // A failed flush is reported but does not stop the ports from being reopened.
    if (!app.Settings->Flush())
        app.S.Ui().Error("The settings could not be saved: " + app.Settings->LastError());
    if (!machineError.empty())
        app.S.Ui().Warning(machineError);

    const bool aux = ReopenAfterCommParams(app.Values, changes, app.InstComm, app.AuxComm);
    if (auxSet)
        *auxSet = aux;
    if (notice != RestartNotice::None)
        app.S.Ui().Information(notice == RestartNotice::Adapt ? kRestartToAdapt
                                                              : kRestartToUnadapt);
    return changes;
}

bool RunCommSetup(QWidget* parent, AppContext& app, const CommSetupApplied& applied) {
    const PortBindings stored = ReadPortBindings(*app.Settings);
    const CommParamForm form = LoadCommParamForm(app.Values, app.Link, stored);
    const std::string machinePath = MachineSwitchesPath(app);
    const std::unique_ptr<FileSettingsStore> machine = OpenMachineSettings(machinePath);
    const FastPcChoice fastPc =
        LoadFastPcChoice(*app.Settings, machine.get(), CanWriteMachineSettings(machinePath));

    CommSettingsDialog dlg(form, fastPc, app.Ports.Ports(), stored, parent);
    // Both ports are held closed while the auto-baud probe runs on them; its optional result goes
    // back to the dialog unchanged.
    dlg.SetProbeRunner([&app, &dlg](const std::vector<PortEntry>& ports, int first) {
        std::optional<std::vector<ProbeAssignment>> rows;
        WithPortsClosed(app.InstComm, app.AuxComm,
                        [&] { rows = RunAutoBaud(&dlg, ports, first, app.TraceSink); });
        return rows;
    });
    if (dlg.exec() != QDialog::Accepted)
        return false;
    bool auxSet = false;
    const CommChanges changes = ApplyCommSetup(app, dlg.Form(), dlg.FastPc(), &auxSet);
    if (applied)
        applied(changes, auxSet);
    return true;
}

}  // namespace vx
