/*
 * Maps each curve to the quantity it draws, so that the QC input channels of that quantity can be
 * looked up. FlagMarksOf keeps the record number of each loaded point. For each curve it then
 * lists the point indices whose worst flag over those channels is suspect or fail.
 */
#include "multigraph/CurveFlags.h"

#include "processing/QcTests.h"

namespace vx {

Quantity QuantityOfCurve(Curve c) {
    switch (c) {
        case Curve::Depth:
            return Quantity::Depth;
        case Curve::Salinity:
            return Quantity::Salinity;
        case Curve::Conductivity:
            return Quantity::Conductivity;
        case Curve::Temperature:
            return Quantity::Temperature;
        case Curve::OxygenSat:
            return Quantity::OxygenSat;
        case Curve::OxygenConc:
            return Quantity::OxygenConc;
        case Curve::Density:
            return Quantity::Density;
        case Curve::SoundVel:
            return Quantity::SoundVel;
        case Curve::Optional1:
            return Quantity::Optional1;
        case Curve::Optional2:
            return Quantity::Optional2;
        case Curve::AbsoluteSalinity:
            return Quantity::AbsoluteSalinity;
        case Curve::ConservativeTemperature:
            return Quantity::ConservativeTemperature;
        case Curve::Sigma0:
            return Quantity::Sigma0;
        case Curve::BuoyancyFrequency:
            return Quantity::BuoyancyFrequency;
    }
    // Reached only for a value outside the listed enumerators.
    return Quantity::Depth;
}

CurveFlagMarks FlagMarksOf(const SetQc& qc, std::vector<int> records) {
    CurveFlagMarks m;
    m.Records = std::move(records);
    // Without any QC the Points lists stay empty, but Records is still kept.
    if (!qc.Any())
        return m;
    for (std::size_t k = 0; k < kCurveCount; ++k) {
        const std::vector<QcChannel>& inputs = QcInputsOf(QuantityOfCurve(CurveAt(k)));
        for (std::size_t p = 0; p < m.Records.size(); ++p) {
            const uint8_t flag = qc.Worst(inputs, m.Records[p]);
            if (flag == qcflag::Suspect || flag == qcflag::Fail)
                m.Points[k].push_back(static_cast<int>(p));
        }
    }
    return m;
}

}  // namespace vx
