/*
 * Ties each charted quantity to the QC value whose input channels give its flag. It also collects
 * the records whose combined flag is suspect or fail, so they can be marked on a chart.
 */
#include "graphs/QcPoints.h"

#include "processing/QcTests.h"

namespace vx {

const std::vector<QcChannel>& QcInputsOf(Quantity q) {
    switch (q) {
        case Quantity::Salinity:
            return QcInputsOf(QcValue::Salinity);
        case Quantity::Conductivity:
            return QcInputsOf(QcValue::Conductivity);
        case Quantity::Temperature:
            return QcInputsOf(QcValue::Temperature);
        case Quantity::Depth:
            return QcInputsOf(QcValue::Pressure);
        case Quantity::SoundVel:
            return QcInputsOf(QcValue::SoundVelocity);
        case Quantity::OxygenSat:
            return QcInputsOf(QcValue::Oxygen);
        case Quantity::OxygenConc:
            return QcInputsOf(QcValue::OxygenConcentration);
        case Quantity::Optional1:
            return QcInputsOf(QcValue::Optional1);
        case Quantity::Optional1Conc:
            return QcInputsOf(QcValue::Optional1Concentration);
        case Quantity::Optional2:
            return QcInputsOf(QcValue::Optional2);
        case Quantity::Optional2Conc:
            return QcInputsOf(QcValue::Optional2Concentration);
        case Quantity::AbsoluteSalinity:
            return QcInputsOf(QcValue::AbsoluteSalinity);
        case Quantity::Density:
        case Quantity::ConservativeTemperature:
        case Quantity::Sigma0:
        case Quantity::BuoyancyFrequency:
            // Each derived quantity here (density, CT, sigma0, N2) takes the inputs of the
            // salinity-temperature-pressure value; Depth above takes pressure's.
            return QcInputsOf(QcValue::FromSalinityTemperaturePressure);
    }
    // Reached only for a value outside the enumerators; it falls back to salinity's inputs.
    return QcInputsOf(QcValue::Salinity);
}

void AddFlaggedPoint(FlaggedPoints& out, const SetQc& qc, Quantity q, bool byDepth, double x,
                     double y, int index) {
    uint8_t flag = qc.Worst(QcInputsOf(q), index);
    // Depth graphs plot against depth, which comes from pressure, so a bad pressure flag marks the
    // point as well.
    if (byDepth)
        flag = WorseQcFlag(flag, qc.Flag(QcChannel::Pressure, index));
    // Pass, not-evaluated and missing add nothing; the four vectors grow together, so entry k of
    // each describes the same point.
    if (flag != qcflag::Suspect && flag != qcflag::Fail)
        return;
    out.X.push_back(x);
    out.Y.push_back(y);
    out.Flags.push_back(flag);
    out.Records.push_back(index);
}

}  // namespace vx
