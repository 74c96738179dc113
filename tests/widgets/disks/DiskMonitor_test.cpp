// The disk monitor on a machine of the test: counter instance names, device
// answers read into model, bus and kind, the device data kept across samples,
// volume sums, and the failures of each step.
#include "widgets/disks/DiskMonitor.h"

#include "widgets/disks/FakeDiskMachine.h"

#include <gtest/gtest.h>

namespace {

using disktest::Descriptor;
using disktest::FakeDiskMachine;
using disktest::SeekPenalty;
using korv::DiskInfo;
using korv::DiskMonitor;

// The ULL factor makes the product 64-bit, so multiples such as 100 * kGiB, which exceed 32 bits,
// do not overflow.
constexpr uint64_t kGiB = 1024ULL * 1024 * 1024;

// An instance counts as a disk when its name starts with digits. The letters are what follows the
// first blank, so "7x F:" gives 7 and "F:", while "3 " gives 3 and no letters. "C: 0" has a
// number, but not in front, and is refused.
TEST(ParseDiskInstance, NumberAndLetters) {
    struct Case {
        const wchar_t* name;
        bool disk;
        int number;
        const wchar_t* letters;
    };
    const Case cases[] = {
        {L"0 C:", true, 0, L"C:"}, {L"1 D: E:", true, 1, L"D: E:"}, {L"12", true, 12, L""},
        {L"3 ", true, 3, L""},     {L"_Total", false, 0, L""},      {L"", false, 0, L""},
        {L"C: 0", false, 0, L""},  {L"7x F:", true, 7, L"F:"},
    };
    for (const Case& c : cases) {
        const auto instance = korv::ParseDiskInstance(c.name);
        ASSERT_EQ(instance.has_value(), c.disk) << c.name;
        // The assertion above has already matched the empty result to the expected one. Reading
        // number or letters from it would be undefined.
        if (!instance) continue;
        EXPECT_EQ(instance->number, c.number) << c.name;
        EXPECT_EQ(instance->letters, c.letters) << c.name;
    }
}

// The model is vendor, blank, product, each trimmed first. A vendor of "ATA" is dropped even when
// padded, and an empty or absent vendor adds no blank. An absent product still leaves the joining
// blank, as in "V ".
TEST(DiskDescriptor, ModelFromVendorAndProductAndTheBusName) {
    struct Case {
        const char* vendor;
        const char* product;
        int bus;
        const wchar_t* model;
        const wchar_t* busName;
    };
    const Case cases[] = {
        {"ATA", "P", 11, L"P", L"SATA"},
        {"V", "P", 17, L"V P", L"NVMe"},
        {nullptr, "Product", 7, L"Product", L"USB"},
        {"", "Product", 3, L"Product", L"ATA"},
        // Devices pad their texts with blanks on both sides.
        {"  WDC  ", "  Blue 1TB    ", 1, L"WDC Blue 1TB", L"SCSI"},
        {"ATA     ", "Disk", 14, L"Disk", L"virtuell"},
        {"V", nullptr, 15, L"V ", L"virtuell"},
        {nullptr, nullptr, 2, L"", L""},
        {"X", "Y", 99, L"X Y", L""},
    };
    for (const Case& c : cases) {
        // The old texts show that a successful read overwrites both strings, even with nothing: no
        // vendor and product give an empty model, and the unlisted bus 99 gives an empty name.
        std::wstring model = L"old";
        std::wstring bus = L"old";
        ASSERT_TRUE(korv::ReadDeviceDescriptor(Descriptor(c.vendor, c.product, c.bus), model, bus));
        EXPECT_EQ(model, c.model) << (c.vendor ? c.vendor : "-") << "/" << (c.product ? c.product : "-");
        EXPECT_EQ(bus, c.busName) << c.bus;
    }
}

TEST(DiskDescriptor, ShortAnswersAndOffsetsOutsideTheAnswerGiveNothing) {
    std::wstring model = L"kept";
    std::wstring bus = L"kept";
    std::vector<uint8_t> shortAnswer = Descriptor("V", "P", 11);
    // The fixed part of the descriptor takes 40 bytes, so 39 is the longest answer that must be
    // refused. A refusal leaves the caller's strings untouched.
    shortAnswer.resize(39);
    EXPECT_FALSE(korv::ReadDeviceDescriptor(shortAnswer, model, bus));
    EXPECT_EQ(model, L"kept");

    // The product text runs to the end of the answer without its zero.
    std::vector<uint8_t> cut = Descriptor(nullptr, "Product", 11);
    // "Product" and its zero take the last 8 bytes. Without 4 of them "Prod" remains, and the
    // reader has to stop at the end of the answer because no zero follows.
    cut.resize(cut.size() - 4);
    ASSERT_TRUE(korv::ReadDeviceDescriptor(cut, model, bus));
    EXPECT_EQ(model, L"Prod");

    std::vector<uint8_t> wild = Descriptor("V", "P", 11);
    // With both low bytes at 0xFF the offset becomes 65535 in an answer of 44 bytes. The vendor
    // then counts as absent, and the product is still read.
    wild[12] = 0xFF;  // the vendor offset far beyond the answer
    wild[13] = 0xFF;
    ASSERT_TRUE(korv::ReadDeviceDescriptor(wild, model, bus));
    EXPECT_EQ(model, L"P");

    // The result is the solid-state mark, so it runs opposite to the flag: a seek penalty gives 0,
    // none gives 1, and -1 stands for unknown.
    EXPECT_EQ(korv::SeekPenaltyState(SeekPenalty(true)), 0);
    EXPECT_EQ(korv::SeekPenaltyState(SeekPenalty(false)), 1);
    std::vector<uint8_t> shortPenalty = SeekPenalty(false);
    // The seek penalty structure has 12 bytes, so 11 is just too short, although the flag byte
    // itself is still there.
    shortPenalty.resize(11);
    EXPECT_EQ(korv::SeekPenaltyState(shortPenalty), -1);
}

class DiskMonitorTest : public testing::Test {
protected:
    // Creates and opens a monitor on the fixture's machine. A test sets the machine's switches
    // before this call if Open is to see them. The check is an EXPECT because a fatal assertion
    // can't be used in a function that returns a value.
    DiskMonitor& Opened() {
        m_monitor = std::make_unique<DiskMonitor>(machine.Platform());
        EXPECT_TRUE(m_monitor->Open());
        return *m_monitor;
    }

    FakeDiskMachine machine;

private:
    // Declared after the machine, so it is destroyed first: the platform inside the monitor keeps
    // a reference to the machine.
    std::unique_ptr<DiskMonitor> m_monitor;
};

TEST_F(DiskMonitorTest, InstancesGiveOneDiskPerNumberWithoutTheTotal) {
    // The reads name disk 1 before disk 0, yet the list comes out ordered by number. Writes are
    // matched by instance, so disk 1, which has none, gets a rate of 0.
    machine.reads = {{L"1 D: E:", 300}, {L"_Total", 500}, {L"0 C:", 200}};
    machine.writes = {{L"0 C:", 40}, {L"_Total", 40}};
    DiskMonitor& monitor = Opened();
    monitor.Sample();
    const std::vector<DiskInfo>& disks = monitor.Disks();
    ASSERT_EQ(disks.size(), 2u);
    EXPECT_EQ(disks[0].number, 0);
    EXPECT_EQ(disks[0].letters, L"C:");
    EXPECT_EQ(disks[0].readRate, 200);
    EXPECT_EQ(disks[0].writeRate, 40);
    EXPECT_EQ(disks[1].number, 1);
    EXPECT_EQ(disks[1].letters, L"D: E:");
    EXPECT_EQ(disks[1].readRate, 300);
    EXPECT_EQ(disks[1].writeRate, 0) << "no write value of that instance";
}

TEST_F(DiskMonitorTest, DevicesAreQueriedOnceAndTheVolumesOfTheirLettersAdded) {
    // Disk 2 has neither a device answer nor letters. The bare F lacks its colon and must not
    // become a root to measure.
    machine.reads = {{L"0 C:", 0}, {L"1 D: E: F", 0}, {L"2", 0}};
    machine.devices[0] = {Descriptor("ATA", "Fast", 11), SeekPenalty(false)};
    machine.devices[1] = {Descriptor("Maker", "Slow", 3), SeekPenalty(true)};
    machine.volumes[L"C:\\"] = {100 * kGiB, 40 * kGiB};
    machine.volumes[L"D:\\"] = {10 * kGiB, 1 * kGiB};
    machine.volumes[L"E:\\"] = {5 * kGiB, 2 * kGiB};
    DiskMonitor& monitor = Opened();
    monitor.Sample();
    monitor.Sample();
    monitor.RefreshVolumes();
    // Two samples and a volume refresh still ask each device once. That includes disk 2, whose
    // query failed and isn't repeated.
    EXPECT_EQ(machine.deviceQueries, (std::vector<int>{0, 1, 2}));
    const std::vector<DiskInfo>& disks = monitor.Disks();
    ASSERT_EQ(disks.size(), 3u);
    EXPECT_EQ(disks[0].model, L"Fast");
    EXPECT_EQ(disks[0].bus, L"SATA");
    EXPECT_EQ(disks[0].ssd, 1);
    EXPECT_EQ(disks[0].total, 100 * kGiB);
    EXPECT_EQ(disks[0].free, 40 * kGiB);
    EXPECT_EQ(disks[1].model, L"Maker Slow");
    EXPECT_EQ(disks[1].ssd, 0);
    EXPECT_EQ(disks[1].total, 15 * kGiB) << "D: and E:; the piece F is no drive";
    EXPECT_EQ(disks[1].free, 3 * kGiB);
    // A device that cannot be opened, and a disk without letters.
    EXPECT_EQ(disks[2].model, L"");
    EXPECT_EQ(disks[2].bus, L"");
    EXPECT_EQ(disks[2].ssd, -1);
    EXPECT_EQ(disks[2].total, 0u);
    for (const std::wstring& root : machine.spaceQueries)
        EXPECT_NE(root, L"F\\");
}

TEST_F(DiskMonitorTest, ADescriptorWithoutSeekPenaltyAnswerKeepsTheKindUnknown) {
    machine.reads = {{L"0 C:", 0}};
    // The descriptor answers but the seek penalty query doesn't. Model and bus are filled in
    // regardless, and only the kind stays at -1.
    machine.devices[0] = {Descriptor("V", "P", 17), std::nullopt};
    DiskMonitor& monitor = Opened();
    monitor.Sample();
    ASSERT_EQ(monitor.Disks().size(), 1u);
    EXPECT_EQ(monitor.Disks()[0].model, L"V P");
    EXPECT_EQ(monitor.Disks()[0].bus, L"NVMe");
    EXPECT_EQ(monitor.Disks()[0].ssd, -1);
}

TEST_F(DiskMonitorTest, TwoInstancesWithOneNumberKeepTheDeviceDataOfTheFirstOldEntry) {
    machine.reads = {{L"0 C:", 0}};
    machine.devices[0] = {Descriptor("V", "First", 11), SeekPenalty(false)};
    DiskMonitor& monitor = Opened();
    monitor.Sample();
    // The device now answers differently, so a second query would show up as "V Second" with kind
    // 0. Both new entries must instead take over what the old entry with number 0 had learned.
    machine.devices[0] = {Descriptor("V", "Second", 11), SeekPenalty(true)};
    machine.reads = {{L"0 C:", 1}, {L"0 D:", 2}};
    monitor.Sample();
    const std::vector<DiskInfo>& disks = monitor.Disks();
    ASSERT_EQ(disks.size(), 2u);
    for (const DiskInfo& d : disks) {
        EXPECT_EQ(d.number, 0);
        EXPECT_EQ(d.model, L"V First");
        EXPECT_EQ(d.ssd, 1);
    }
    EXPECT_EQ(disks[0].letters, L"C:");
    EXPECT_EQ(disks[1].letters, L"D:");
    EXPECT_EQ(machine.deviceQueries, (std::vector<int>{0})) << "both copied the queried mark";
}

TEST_F(DiskMonitorTest, DisksComeAndGoWithTheInstances) {
    machine.reads = {{L"0 C:", 0}};
    DiskMonitor& monitor = Opened();
    monitor.Sample();
    // Disk 0 leaves the instances and disk 3 appears. One sample drops the old entry and already
    // queries the new device.
    machine.reads = {{L"3 G:", 0}};
    monitor.Sample();
    ASSERT_EQ(monitor.Disks().size(), 1u);
    EXPECT_EQ(monitor.Disks()[0].number, 3);
    EXPECT_EQ(machine.deviceQueries, (std::vector<int>{0, 3})) << "the new disk at once";
}

TEST_F(DiskMonitorTest, FailedCollectionsAndReadsLeaveTheListOrTheWriteRates) {
    machine.reads = {{L"0 C:", 10}};
    machine.writes = {{L"0 C:", 20}};
    DiskMonitor& monitor = Opened();
    monitor.Sample();
    ASSERT_EQ(monitor.Disks().size(), 1u);

    machine.collectOk = false;
    // The emptied list makes a wrong read visible: a monitor that went on after the failed
    // collection would lose its disk.
    machine.reads = {};
    monitor.Sample();
    EXPECT_EQ(monitor.Disks().size(), 1u) << "a failed collection changes nothing";

    machine.collectOk = true;
    // The machine still holds a write rate of 20, but its array can't be read. The rate must fall
    // to 0 and not keep the earlier value, while the read rate moves on to 11.
    machine.writeArrayOk = false;
    machine.reads = {{L"0 C:", 11}};
    monitor.Sample();
    ASSERT_EQ(monitor.Disks().size(), 1u);
    EXPECT_EQ(monitor.Disks()[0].readRate, 11);
    EXPECT_EQ(monitor.Disks()[0].writeRate, 0);
}

TEST_F(DiskMonitorTest, OpenFailsWithoutTheQueryOrEitherCounterAndClosesWhatItOpened) {
    struct Case {
        const char* what;
        bool open, read, write;
        int closes;
    };
    const Case cases[] = {
        {"no query", false, true, true, 0},
        {"no read counter", true, false, true, 1},
        {"no write counter", true, true, false, 1},
    };
    for (const Case& c : cases) {
        FakeDiskMachine m;
        m.openOk = c.open;
        m.readCounterOk = c.read;
        m.writeCounterOk = c.write;
        DiskMonitor monitor(m.Platform());
        EXPECT_FALSE(monitor.Open()) << c.what;
        monitor.Sample();
        EXPECT_TRUE(monitor.Disks().empty()) << c.what;
        // Counted while the monitor still exists, so the close comes from the failed Open and not
        // from the destructor. A query that never opened is not closed.
        EXPECT_EQ(m.closes, c.closes) << c.what;
    }
}

TEST_F(DiskMonitorTest, CloseEmptiesTheListAndClosesTheQueryOnce) {
    machine.reads = {{L"0 C:", 0}};
    DiskMonitor& monitor = Opened();
    monitor.Sample();
    monitor.Close();
    // The second call must find nothing left to close, which keeps the count at 1.
    monitor.Close();
    EXPECT_TRUE(monitor.Disks().empty());
    EXPECT_EQ(machine.closes, 1);
}

}  // namespace
