// The end of a download: checks, masking, the file name and the file set.
#include <cstdio>
#include <filesystem>

#include "Download.h"
#include "data/FileNames.h"
#include "data/FileSet.h"
#include "data/StoreOps.h"
#include "seawater/DerivedChannels.h"
#include "seawater/ErrorRecovery.h"

namespace vx {

namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

std::string DownloadBaseName(const std::string& chosen) {
    return BaseOfFileName(chosen);
}

bool Download::CheckSkipped() {
    const int count = RecordCount();
    if (recordIndex_ > 0 && !dateError_ &&
        static_cast<int64_t>(count) < int64_t{lastNo_} - firstNo_) {
        error_ = true;
        if (!request_.Silent)
            s_.Ui().Warning(std::to_string(int64_t{lastNo_} - firstNo_ - count) + dlmsg::kSkipped);
    }
    return error_;
}

void Download::MaskErrorsNow() {
    const std::vector<std::string> repaired = PrepareErrorList(s_);
    errorList_.insert(errorList_.end(), repaired.begin(), repaired.end());
    recordIndex_ = s_.Store.Count() - 1;
}

bool Download::FolderWritable(const std::string& base) {
    const auto stamp = [this] { return FormatDateTime(s_.Time().Now(), "yymmddhhnnsszzz"); };
    std::string probe = base + stamp() + ".testfile";
    for (int n = 0; FileExists(probe) && n < 1000; ++n)
        probe = base + stamp() + std::to_string(n) + ".testfile";
    std::FILE* f = std::fopen(probe.c_str(), "wb");
    if (!f)
        return false;
    std::fclose(f);
    return std::remove(probe.c_str()) == 0;
}

bool Download::ChooseBase(std::string& base) {
    if (request_.Silent) {
        base = request_.TargetBase;
        return true;
    }
    // The data exist only here (a live log cannot be read again): a
    // cancelled dialog or a No asks again, until a name is found or the
    // user says to discard them.
    const auto discard = [this] { return s_.Ui().AskYesNo(dlmsg::kDiscard, BoxKind::Warning); };
    s_.Log().Line("Download: " + std::to_string(s_.Store.Count()) +
                  " measurements read; asking for a file name");
    for (;;) {
        // The program is closing: nobody is left to answer, and a dialog
        // would come back at once, again and again.
        if (waiter_.QuitRequested()) {
            closedUnsaved_ = true;
            return false;
        }
        std::string initial = request_.Folder;
        if (!request_.ProposedName.empty())
            initial =
                initial.empty() ? request_.ProposedName : initial + "/" + request_.ProposedName;
        const std::optional<std::string> chosen =
            s_.Ui().AskSaveFileName(dlmsg::kSaveTitle, kMeasurementFilter, initial);
        if (!chosen) {
            if (!waiter_.QuitRequested() && discard())
                return false;
            continue;
        }
        const std::string folder = FolderOf(*chosen);
        base = DownloadBaseName(*chosen);
        if (!FolderWritable(base)) {
            if (s_.Ui().AskYesNo("Not able to create file in " + folder + "\r\nRetry?",
                                 BoxKind::Warning) ||
                !discard())
                continue;
            return false;
        }
        const std::string main = SetFilePath(base, ".VX8");
        if (FileExists(main) &&
            !s_.Ui().AskYesNo(main + "\rThis file already exists." + "\rDo you want to replace it?",
                              BoxKind::Warning, true))
            continue;
        return true;
    }
}

void Download::PrepareHeader() {
    MeasStore& st = s_.Store;
    st.Header = FileHeader{};
    st.Header.FileType = kCurrentFileType;
    st.Header.InstrumentNo = static_cast<int32_t>(instrumentNo_);
    st.Header.ChannelFlags = typeFlags_;
    st.Header.ModelIndex = static_cast<uint8_t>(subType_);
    st.Header.HeaderOptions = anyAirPressure_ ? 1 : 0;
    const bool positions = st.Flags().HasPositions;
    s_.DeriveFlags();
    st.MutableFlags().HasPositions = positions;
}

bool Download::SaveAtEnd() {
    MeasStore& st = s_.Store;
    const bool silent = request_.Silent;
    PrepareHeader();

    CheckSkipped();
    if (!error_) {
        MaskErrorsNow();
        if (!errorList_.empty() && !silent) {
            s_.Ui().Warning(dlmsg::kWillMask);
            ui_.ShowErrorList(errorList_);
        }
    } else {
        if (silent || !s_.Ui().AskYesNo(dlmsg::kAskMask, BoxKind::Error)) {
            finished_ = true;
            saveError_ = "the readout had errors";
            // A text fed from a file has no connections to check: its
            // reader says what was wrong where.
            if (!silent && !request_.Fed)
                s_.Ui().Warning(dlmsg::kCheckConnections);
            return false;
        }
        MaskErrorsNow();
        ui_.ShowErrorList(errorList_);
    }
    if (st.Count() < 2) {
        saveError_ = "fewer than two measurements were read";
        if (!(error_ || dateError_ || silent))
            s_.Ui().Warning(dlmsg::kNoData);
        return false;
    }

    std::string base;
    if (!ChooseBase(base)) {
        saveError_ = closedUnsaved_ ? "the program closed before a file name was chosen"
                                    : "no file name was chosen";
        finished_ = true;
        return false;
    }

    // Old oxygen sensors report a fraction instead of per cent.
    if (oxygenSeen_ && maxOxygen_ < 1.5f && instrumentNo_ < 200)
        for (int i = 0; i < st.Count(); ++i)
            if (st.Oxygen(i) > -100.0f)
                st.SetOxygen(i, st.Oxygen(i) * 100.0f);

    st.RefLinesLoaded = st.RefCount > 0;
    st.FileBase = base;
    if (!keepTimes_)
        StampRecordTimes(s_);
    if (request_.GpsPositions && request_.GpsSaveWithData)
        if (const std::optional<LatLon> p = ui_.GpsPosition())
            for (int k = 1; k <= st.RefCount; ++k) {
                st.Ref(k).StartLat = p->Lat;
                st.Ref(k).StartLon = p->Lon;
            }
    if (endPosition_ && st.RefCount > 0) {
        st.Ref(st.RefCount).EndLat = endPosition_->Lat;
        st.Ref(st.RefCount).EndLon = endPosition_->Lon;
    }
    st.CurrentSeries = st.RefCount > 0 ? 1 : -1;

    if (!request_.Save || base.empty()) {
        st.FileBase.clear();
        return true;
    }
    // Before writing: the header then names the derived channels that the
    // records on disk hold. The series lines are saved with the records, so
    // the set on disk never pairs new records with old series lines.
    CompleteDerivedChannels(s_);
    SaveAlso also;
    if (st.RefCount > 0)
        also.Files.push_back({".RF2", EncodeRefFile(st)});
    const FileResult r = SaveFileSet(s_, false, false, also);
    if (!r) {
        saveError_ = r.error;
        if (!silent)
            s_.Ui().Error(r.error);
        st.FileBase.clear();
        return false;
    }
    st.Loaded = true;
    saved_ = true;
    savedBase_ = base;
    // An "OS" sensor counts as RINKO oxygen until the user says PAR; the
    // flags are then taken again for this file name.
    MarkOSAsOxygen(s_);
    LoadChannelOptions(s_, base);
    Send(" ");
    ui_.Saved(base);
    DeleteLiveLog();
    return true;
}

DownloadResult RunSilentDownload(Session& session, InstrumentDialogue& dialogue,
                                 InstrumentPort& comm, Waiter& waiter,
                                 const std::string& fileName) {
    DownloadUi none;
    Download d(session, dialogue, comm, waiter, none);
    DownloadRequest r;
    r.Silent = true;
    r.Save = !fileName.empty();
    r.TargetBase = fileName.empty() ? std::string() : DownloadBaseName(fileName);
    r.IdleTimeout = 60000;
    const DownloadOutcome o = d.Run(r);
    if (o.Empty)
        return DownloadResult::NoData;
    if (o.Result == ModalResult::Ok && (o.Saved || !r.Save) && o.Records > 0)
        return DownloadResult::Ok;
    return dialogue.Aborted() ? DownloadResult::Aborted : DownloadResult::Failed;
}

}  // namespace vx
