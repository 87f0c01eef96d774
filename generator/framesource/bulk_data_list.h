// CTQXBulkDataList: the frame source of an opened path; a frame index becomes one entry per named file.
#pragma once

#include "bulk_data.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Thread contract: as CTQXBulkData. The entries are touched only through the list, under its mutex.
class CTQXBulkDataList : public CTQXBulkData {
public:
    static constexpr int kMaxEntries = 8192;

    explicit CTQXBulkDataList(tqx::generator::MessageSink& sink = tqx::generator::defaultMessageSink());
    ~CTQXBulkDataList() override;

    int GetEntryCount() const;
    // Entry e (a frame index only), or null. Borrowed; valid until the next Open.
    CTQXBulkData* GetEntry(int e);
    // First global index of entry e, or -1.
    int GetEntryStart(int e) const;
    // The entry that holds global frame g (read from the frame map), or -1.
    int GetEntryOfFrame(int g) const;
    // The name of the file whose opening failed in the last Open ("" when none did).
    std::string GetFailedName() const;

protected:
    int doOpen(const char* path) override;
    CTQXBulkDataInfo* doGetFileInfo(int n) override;
    CTQXBulkDataInfo* doGetCurrentFileInfo() override;
    unsigned char* doGetCurrentFrame() override;
    int doFirst() override;
    int doLast() override;
    int doSeek(int index) override;
    int doNext() override;
    int doPrev() override;
    int doSeekFile(int n) override;
    bool currentFrameView(FrameView& view) override;
    bool doIsRawFrame(int index) const override;
    bool doReadFrameInto(int index, unsigned char* dst, std::size_t size) override;

private:
    bool isIndex() const { return kind_ == 2; }
    CTQXBulkData& currentEntry() {
        return *entries_[static_cast<std::size_t>(frameMap_[static_cast<std::size_t>(currentIndex_)])];
    }
    void resetList();

    std::vector<std::unique_ptr<CTQXBulkData>> entries_; // at most kMaxEntries
    int entryCount_ = 0;
    std::vector<int16_t> frameMap_; // entry of every global frame
    std::vector<int> entryStarts_;  // first global frame of every entry
    std::string failedName_;
};
