// The corio layer against a fake hidapi: listing, plug and unplug, reading, writing.
#include <gtest/gtest.h>
#include "infra/Environment.h"

#include "DebugCapture.h"
#include "FakeHidApi.h"
#include "TestSupport.h"
#include "devicelink/hid/HidApiTransport.h"
#include "devicelink/hid/HidDeviceIdentity.h"
#include "devicelink/hid/HidManager.h"
#include "devicelink/hid/VirtualDeviceTransport.h"
#include "peer/DevicePeer.h"

#include <mutex>

using quillby::test::FakeHidApi;
using quillby::test::FakeHidDevice;

namespace
{
FakeHidDevice quillby (const std::string& path)
{
    // Release 0x0102 is the value the listing test reads back as versionNumber.
    return { path, corio::kVendorId, corio::kProductId, 0x0102, L"KAVRIN", L"Quillby" };
}

std::vector<unsigned char> packetWith (unsigned char first, unsigned char second)
{
    // 1024 bytes, a report without its ID byte, zero after the first two.
    std::vector<unsigned char> p (1024, 0);
    p[0] = first;
    p[1] = second;
    return p;
}

class PacketRecorder : public corio::HidInputCallback
{
public:
    // Called on the reader's thread, hence the lock. Tests read 'sources' without it only after
    // the wait has seen every packet.
    void onHidInputData (corio::HidInput* source, const std::uint8_t* bytes, std::size_t count) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        sources.push_back (source);
        packets.emplace_back (bytes, bytes + count);
    }
    std::vector<std::vector<unsigned char>> received() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return packets;
    }

    mutable std::mutex lock;
    std::vector<corio::HidInput*> sources;
    std::vector<std::vector<unsigned char>> packets;
};

class HidLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto functions = fake.functions();
        // Every HidManager made during a test lists and opens through one HidApiTransport over
        // this fixture's fake.
        corio::HidManager::setTransportFactoryForTesting ([functions] {
            return corio::HidManager::TransportList { std::make_shared<corio::HidApiTransport> (functions) };
        });
    }
    void TearDown() override
    {
        // The singleton goes first, so the next test builds a fresh manager from its own factory
        // rather than reusing one bound to this test's fake.
        corio::HidManager::deleteInstance();
        corio::HidManager::setTransportFactoryForTesting ({});
    }

    // IDs end in a counter after the last comma: "Quillby,/dev/hidraw1,7" gives 7.
    static int counterOf (const juce::String& id) { return id.fromLastOccurrenceOf (",", false, false).getIntValue(); }

    FakeHidApi fake;
};

TEST_F (HidLayerTest, ListsOnlyMatchingDevicesWithTheirCaps)
{
    auto other = quillby ("/dev/hidraw9");
    // Same vendor with another product: the transport leaves it out even though the fake lists it.
    other.productId = 0x0050;
    fake.setDevices ({ quillby ("/dev/hidraw1"), other });

    const auto caps = corio::HidApiTransport (fake.functions()).enumerate();
    ASSERT_EQ (caps.size(), 1u);
    EXPECT_EQ (caps[0].devicePath, "/dev/hidraw1");
    EXPECT_EQ (caps[0].versionNumber, 0x0102);
    EXPECT_EQ (caps[0].manufacturer, "KAVRIN");
    EXPECT_EQ (caps[0].product, "Quillby");
    // 1025 is the 1024-byte packet plus one report ID byte.
    EXPECT_EQ (caps[0].inputReportByteLength, 1025);
    EXPECT_EQ (caps[0].outputReportByteLength, 1025);
}

TEST_F (HidLayerTest, PlugAndUnplugFollowTheListing)
{
    fake.setDevices ({ quillby ("/dev/hidraw1"), quillby ("/dev/hidraw2") });
    auto* manager = corio::HidManager::getInstance();

    const auto first = manager->getDeviceIds();
    ASSERT_EQ (first.size(), 2);
    EXPECT_TRUE (first[0].startsWith ("Quillby,/dev/hidraw1,"));
    EXPECT_TRUE (first[1].startsWith ("Quillby,/dev/hidraw2,"));
    // Counters are given in listing order, one apart.
    EXPECT_EQ (counterOf (first[1]), counterOf (first[0]) + 1);

    fake.setDevices ({ quillby ("/dev/hidraw2") });
    // Relisting drops the unplugged path and keeps the other device's ID unchanged.
    EXPECT_EQ (manager->getDeviceIds(), juce::StringArray (first[1]));
    EXPECT_EQ (manager->findDevice (first[0]), nullptr);

    // A re-plugged device is a new device at the end of the list.
    fake.setDevices ({ quillby ("/dev/hidraw1"), quillby ("/dev/hidraw2") });
    const auto again = manager->getDeviceIds();
    ASSERT_EQ (again.size(), 2);
    EXPECT_EQ (again[0], first[1]);
    EXPECT_TRUE (again[1].startsWith ("Quillby,/dev/hidraw1,"));
    // A re-plugged path gets a new ID, placed after the devices that stayed.
    EXPECT_GT (counterOf (again[1]), counterOf (first[1]));
    // The path alone opens nothing: hidraw1's counter is now greater than first[1]'s, so it cannot
    // be 0, and an ID not in the current list is refused.
    EXPECT_EQ (manager->openInput ("Quillby,/dev/hidraw1,0", nullptr), nullptr);
}

// A repeated report is a second answer, not a stale buffer: the device acknowledges two
// list requests alike, and after a silence nothing else comes between the two.
TEST_F (HidLayerTest, ReaderDeliversRepeatsAndDropsTheReportId)
{
    fake.setDevices ({ quillby ("/dev/hidraw1") });
    auto* manager = corio::HidManager::getInstance();
    PacketRecorder recorder;
    auto input = manager->openInput (manager->getDeviceIds()[0], &recorder);
    ASSERT_NE (input, nullptr);
    input->open();

    for (auto p : { packetWith (0xA0, 1), packetWith (0xA0, 1), packetWith (0xA1, 1) })
        fake.queueRead ("/dev/hidraw1", p);

    ASSERT_TRUE (quillby::test::waitUntil ([&] { return recorder.received().size() == 3; }));
    const auto packets = recorder.received();
    EXPECT_EQ (packets[0], packetWith (0xA0, 1));
    EXPECT_EQ (packets[1], packetWith (0xA0, 1));
    EXPECT_EQ (packets[2], packetWith (0xA1, 1));
    // The callback names the very input that openInput returned.
    EXPECT_EQ (recorder.sources[0], input.get());

    input.reset();
    // Releasing the input closes its handle exactly once.
    EXPECT_EQ (fake.closeCount(), 1);
    // Nothing reaches a released input.
    fake.queueRead ("/dev/hidraw1", packetWith (0xA8, 2));
    // Checked without waiting: the packet queued after the close never comes in, so the count
    // cannot grow.
    EXPECT_EQ (recorder.received().size(), 3u);
}

TEST_F (HidLayerTest, WritesWholeReportsOnly)
{
    quillby::test::DebugCapture debug;
    fake.setDevices ({ quillby ("/dev/hidraw1") });
    auto* manager = corio::HidManager::getInstance();
    auto input = manager->openInput (manager->getDeviceIds()[0], nullptr);
    ASSERT_NE (input, nullptr);
    input->open();

    std::vector<std::uint8_t> report (1025, 0);
    report[1] = 0xA0;
    // One byte short of the output report size, so the write is refused before hidapi sees it.
    EXPECT_FALSE (input->write (report.data(), 1024));
    EXPECT_TRUE (debug.contains ("Err(Capability output size) : size = 1024 / capability output size = 1025"));
    EXPECT_TRUE (fake.writes ("/dev/hidraw1").empty());

    EXPECT_TRUE (input->write (report.data(), report.size()));
    const auto written = fake.writes ("/dev/hidraw1");
    ASSERT_EQ (written.size(), 1u);
    // The whole report goes through unchanged, its first byte included.
    EXPECT_EQ (written[0], std::vector<unsigned char> (report.begin(), report.end()));

    corio::HidDeviceInfo info;
    input->getDeviceInfo (info);
    EXPECT_EQ (info.vendorId, corio::kVendorId);
    EXPECT_EQ (info.productId, 0x0049u);
    EXPECT_EQ (info.product, "Quillby");
}

TEST_F (HidLayerTest, AnInputOnAVanishedDeviceCannotWrite)
{
    fake.setDevices ({ quillby ("/dev/hidraw1") });
    auto* manager = corio::HidManager::getInstance();
    auto input = manager->openInput (manager->getDeviceIds()[0], nullptr);
    fake.setDevices ({});
    // The table is emptied between openInput and open, so openPath finds no such path.
    input->open(); // the open fails: the reader ends at once, the writer has no handle
    std::vector<std::uint8_t> report (1025, 0);
    EXPECT_FALSE (input->write (report.data(), report.size()));
}
} // namespace

namespace
{
class ConnectRecorder : public corio::HidDeviceConnectCallback
{
public:
    // "+" marks a connection and "-" a disconnection, each followed by the device path.
    void deviceConnected (const corio::HidDeviceCaps& caps) override { events.add ("+" + juce::String (caps.devicePath)); }
    void deviceDisconnected (const corio::HidDeviceCaps& caps) override { events.add ("-" + juce::String (caps.devicePath)); }
    juce::StringArray events; // only the listing thread (this test's) calls it
};

TEST_F (HidLayerTest, RegisteredCallbacksHearEveryDifference)
{
    ConnectRecorder recorder;
    corio::HidManager::registerConnectCallback (&recorder);
    // Registered twice, yet each event below is recorded once.
    corio::HidManager::registerConnectCallback (&recorder); // twice has no effect
    fake.setDevices ({ quillby ("/dev/hidraw1") });
    // The manager is made after the first table, so its first listing announces hidraw1.
    auto* manager = corio::HidManager::getInstance();
    fake.setDevices ({ quillby ("/dev/hidraw2") });
    manager->getDeviceIds();
    manager->getDeviceIds(); // no difference, no event
    corio::HidManager::unregisterConnectCallback (&recorder);
    fake.setDevices ({});
    manager->getDeviceIds();
    // Within one relisting the removal comes before the addition. The empty table after the
    // unregister goes unheard.
    EXPECT_EQ (recorder.events, juce::StringArray ({ "+/dev/hidraw1", "-/dev/hidraw1", "+/dev/hidraw2" }));
}

// A transport that hears the system's announcements, as the Windows one does: listed once
// when the manager is made, then followed only through what it announces.
class AnnouncingTransport : public corio::HidTransport
{
public:
    // Counted, so the test can see this transport is listed only once.
    std::vector<corio::HidDeviceCaps> enumerate() override
    {
        ++listings;
        return present;
    }
    // Never gives a connection; the test only lists devices and follows plug events.
    corio::HidConnection::Ptr open (const std::string&) override { return nullptr; }
    bool startPlugEvents (corio::HidPlugEvents& events) override
    {
        // Kept so the test can announce plugs and unplugs itself through it.
        sink = &events;
        return true;
    }
    void stopPlugEvents() override
    {
        sink = nullptr;
        // Counted so the test can check that deleting the manager stops events once.
        ++stops;
    }

    static corio::HidDeviceCaps caps (const std::string& path)
    {
        corio::HidDeviceCaps c;
        c.devicePath = path;
        c.product = "Quillby";
        return c;
    }

    std::vector<corio::HidDeviceCaps> present;
    corio::HidPlugEvents* sink = nullptr;
    int listings = 0;
    int stops = 0;
};

juce::StringArray pathsOf (const juce::StringArray& ids)
{
    juce::StringArray paths;
    for (auto& id : ids)
        paths.add (id.fromFirstOccurrenceOf (",", false, false).upToLastOccurrenceOf (",", false, false));
    return paths;
}

TEST_F (HidLayerTest, AnnouncedDevicesAreListedOnceThenFollowOnlyTheirAnnouncements)
{
    auto announcing = std::make_shared<AnnouncingTransport>();
    announcing->present = { AnnouncingTransport::caps ("announced:1") };
    auto functions = fake.functions();
    // Replaces the factory set in SetUp before the manager exists, so this manager has both
    // transports.
    corio::HidManager::setTransportFactoryForTesting ([functions, announcing] {
        return corio::HidManager::TransportList { std::make_shared<corio::HidApiTransport> (functions), announcing };
    });
    fake.setDevices ({ quillby ("/dev/hidraw1") });
    ConnectRecorder recorder;
    corio::HidManager::registerConnectCallback (&recorder);
    auto* manager = corio::HidManager::getInstance();
    // The manager started plug events when it was made.
    ASSERT_NE (announcing->sink, nullptr);
    EXPECT_EQ (pathsOf (manager->getDeviceIds()), juce::StringArray ({ "/dev/hidraw1", "announced:1" }));

    // The listed transport follows its listing; the announcing one keeps its device until
    // it announces the removal, and is not listed again.
    announcing->present.clear();
    fake.setDevices ({});
    // hidraw1 follows the emptied table, while announced:1 stays although 'present' is now empty.
    EXPECT_EQ (pathsOf (manager->getDeviceIds()), juce::StringArray ("announced:1"));
    EXPECT_EQ (announcing->listings, 1);

    announcing->sink->devicePlugged (AnnouncingTransport::caps ("announced:2"), *announcing);
    announcing->sink->deviceUnplugged (AnnouncingTransport::caps ("announced:1"));
    const auto ids = manager->getDeviceIds();
    EXPECT_EQ (pathsOf (ids), juce::StringArray ("announced:2"));
    // The device that arrived is opened by the transport that announced it.
    EXPECT_EQ (manager->findDevice (ids[0])->getTransport(), announcing.get());

    corio::HidManager::unregisterConnectCallback (&recorder);
    // "-announced:1" comes only with its announced removal, after "+announced:2".
    EXPECT_EQ (recorder.events,
               juce::StringArray ({ "+/dev/hidraw1", "+announced:1", "-/dev/hidraw1", "+announced:2", "-announced:1" }));
    corio::HidManager::deleteInstance();
    EXPECT_EQ (announcing->stops, 1);
}

TEST (VirtualDeviceTransportTest, DeviceIsPresentWhileItsSocketAcceptsAndReconnectsAsNew)
{
    quillby::test::TempFolder folder;
    const auto path = (folder / "dev.sock").getFullPathName().toStdString();
    corio::VirtualDeviceTransport transport (path);
    // With no peer listening on the socket, nothing is listed.
    EXPECT_TRUE (transport.enumerate().empty()); // nobody listens

    quillby::sim::DevicePeer peer (path);
    ASSERT_TRUE (peer.start());
    auto listed = transport.enumerate();
    ASSERT_EQ (listed.size(), 1u);
    // The listed path is the socket path behind a "virtual:" prefix.
    EXPECT_EQ (listed[0].devicePath, "virtual:" + path);
    EXPECT_EQ (listed[0].product, "Quillby");
    EXPECT_EQ (listed[0].vendorId, corio::kVendorId);
    EXPECT_EQ (listed[0].productId, corio::kProductId);
    EXPECT_EQ (listed[0].inputReportByteLength, 1025);
    EXPECT_EQ (listed[0].outputReportByteLength, 1025);
    auto connection = transport.open (listed[0].devicePath);
    ASSERT_NE (connection, nullptr);
    ASSERT_TRUE (quillby::test::waitUntil ([&] { return peer.isConnected(); }));

    // Closing the connection is an unplug: absent for one listing, then a fresh connection.
    peer.closeConnection();
    // While the old connection is still held, the listing shows no device.
    ASSERT_TRUE (quillby::test::waitUntil ([&] { return transport.enumerate().empty(); }));
    connection.reset();
    // Once the old connection is released, the device is listed again, and the peer sees a new
    // connection.
    EXPECT_EQ (transport.enumerate().size(), 1u);
    EXPECT_TRUE (quillby::test::waitUntil ([&] { return peer.isConnected(); }));
}

TEST (VirtualDeviceTransportTest, OnlyTheEnvironmentVariableMakesOne)
{
    infra::unsetEnvironmentVariable (corio::VirtualDeviceTransport::kEnvironmentVariable);
    EXPECT_EQ (corio::VirtualDeviceTransport::fromEnvironment(), nullptr);
    infra::setEnvironmentVariable (corio::VirtualDeviceTransport::kEnvironmentVariable, "/tmp/x.sock");
    auto transport = corio::VirtualDeviceTransport::fromEnvironment();
    // Unset before the assertion, since a failed ASSERT returns early and would leave the variable
    // set for later tests.
    infra::unsetEnvironmentVariable (corio::VirtualDeviceTransport::kEnvironmentVariable);
    ASSERT_NE (transport, nullptr);
    EXPECT_EQ (transport->devicePath(), "virtual:/tmp/x.sock");
}
} // namespace
