// Keeping the stores across a respring, on a booted phone keeping 1,000 notifications and 100
// reminders: one save after a capture (the archives of the kept bulletins already made), a save
// that archives every kept bulletin anew, reading them all back at launch, and the worst file
// of the hostile corpus (time, and the most heap it held). Run:
// build/bin/tarrow8-bench --benchmark_filter='BM_(Save|Load|HostileSaved)'

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/allocation_counter.h"
#include "bench/bench_phone.h"
#include "platform/foundation/device_root.h"
#include "platform/foundation/nsdate.h"
#include "platform/foundation/nsdictionary.h"
#include "platform/foundation/nsstring.h"
#include "platform/foundation/plist/nskeyedarchiver.h"
#include "platform/springboard/bulletin.h"
#include "platform/springboard/bulletin_server.h"
#include "platform/springboard/list_item.h"
#include "sim/phone/phone.h"
#include "sim/whole_device/saved_stores_corpus.h"

namespace {

namespace sb = platform::springboard;
namespace saved = sim::saved_stores;
using platform::objc::Strong;

// A booted, locked phone keeping its stores across a respring, with `kept` bulletins kept and
// `reminders` reminders stored (due in an hour and more).
class KeepingPhone : public bench::BenchPhone {
 public:
  KeepingPhone(int kept, int reminders) {
    for (int i = 0; i < kept; ++i) {
      sb::BulletinContents c;
      c.bulletinID = "b" + std::to_string(i);
      c.sectionID = "com.example.app" + std::to_string(i % 10);
      c.title = "Title " + std::to_string(i);
      c.message = "A message of a realistic length for a notification row.";
      c.date = phone_.now() - i;
      phone_.publish(c);
    }
    fillReminders(reminders);
    // Switched on once the stores are full: one save, rather than one per bulletin kept.
    phone_.changeSettings({{"keepAcrossRespring", platform::plist::Value(true)}});
  }

  void fillReminders(int reminders) {
    platform::ProcessScope scope(springBoard());
    platform::objc::AutoreleasePool pool;
    for (int i = 0; i < reminders; ++i) {
      std::string name = "b" + std::to_string(i);
      id archive =
          sel::archivedDataWithRootObject(reinterpret_cast<id>(platform::NSKeyedArchiverClass()),
                                          sb::publishedBulletin(ui().bulletinServer(), name));
      Strong entry = platform::mutableDictionary();
      sel::setObject_forKey(entry, platform::nsdate(phone_.now() + 3600 + i), CFSTR("fireDate"));
      sel::setObject_forKey(entry, platform::nsstring("Title"), CFSTR("title"));
      sel::setObject_forKey(entry, platform::nsstring("com.example.app0"), CFSTR("sectionID"));
      sel::setObject_forKey(entry, archive, CFSTR("bulletin"));
      platform::setObjectForKey(extensionGlobal("_ZN7tarrow89remindersE"), name, entry);
    }
  }

  bool save() { return extensionCall<bool>("_ZN7tarrow813saveStoresNowEv"); }
  void restore() { extensionCall<void>("_ZN7tarrow818restoreSavedStoresEv"); }
  Strong& keptItems() { return extensionGlobal("_ZN7tarrow89keptItemsE"); }
  Strong& reminders() { return extensionGlobal("_ZN7tarrow89remindersE"); }

 private:
  template <class R>
  R extensionCall(const char* mangled) {
    return reinterpret_cast<R (*)()>(phone_.extensionSymbol(mangled))();
  }
};

// Each kept entry given a new item of the same bulletin, so that no archive made before fits.
void renewKeptItems(KeepingPhone& phone) {
  platform::objc::AutoreleasePool pool;
  Strong renewed = platform::mutableDictionary();
  sel::enumerateKeysAndObjectsUsingBlock(phone.keptItems(), [&](id key, id entry, BOOL*) {
    id item = sel::objectForKey(entry, CFSTR("bulletin"));
    Strong fresh = Strong::adopt(sb::sbsel::initWithBulletin_andObserver(
        sel::alloc(reinterpret_cast<id>(sb::SBAwayBulletinListItemClass())),
        sb::sbsel::activeBulletin(item), nil));
    Strong copy = platform::mutableDictionary();
    sel::setObject_forKey(copy, fresh, CFSTR("bulletin"));
    sel::setObject_forKey(renewed, copy, key);
  });
  phone.keptItems() = renewed;
}

void BM_SaveAfterACapture(benchmark::State& state) {
  KeepingPhone phone(1000, 100);
  platform::ProcessScope scope(phone.springBoard());
  phone.save();  // every kept bulletin archived once
  Strong bulletin = sb::makeBulletin({"new", "com.example.new", "New", "", "", 0, false, ""});
  Strong item = Strong::adopt(sb::sbsel::initWithBulletin_andObserver(
      sel::alloc(reinterpret_cast<id>(sb::SBAwayBulletinListItemClass())), bulletin, nil));
  Strong entry = platform::mutableDictionary();
  sel::setObject_forKey(entry, item, CFSTR("bulletin"));
  for (auto _ : state) {
    state.PauseTiming();
    platform::setObjectForKey(phone.keptItems(), "new", entry);
    state.ResumeTiming();
    if (!phone.save()) state.SkipWithError("the save failed");
    state.PauseTiming();
    platform::objc::AutoreleasePool pool;
    sel::removeObjectForKey(phone.keptItems(), CFSTR("new"));
    phone.save();
    state.ResumeTiming();
  }
  state.counters["kept"] = 1001;
  state.counters["reminders"] = 100;
}
BENCHMARK(BM_SaveAfterACapture)->Unit(benchmark::kMillisecond);

void BM_SaveEveryBulletinAnew(benchmark::State& state) {
  KeepingPhone phone(1000, 100);
  platform::ProcessScope scope(phone.springBoard());
  for (auto _ : state) {
    state.PauseTiming();
    renewKeptItems(phone);
    state.ResumeTiming();
    if (!phone.save()) state.SkipWithError("the save failed");
  }
  state.counters["bytes"] = static_cast<double>(
      std::filesystem::file_size(platform::resolveDevicePath(saved::kPath).value()));
}
BENCHMARK(BM_SaveEveryBulletinAnew)->Unit(benchmark::kMillisecond);

void BM_LoadAtLaunch(benchmark::State& state) {
  KeepingPhone phone(1000, 100);
  platform::ProcessScope scope(phone.springBoard());
  phone.save();
  for (auto _ : state) {
    platform::objc::AutoreleasePool pool;
    phone.restore();
    if (sel::count(phone.keptItems()) != 1000 || sel::count(phone.reminders()) != 100)
      state.SkipWithError("not everything came back");
  }
}
BENCHMARK(BM_LoadAtLaunch)->Unit(benchmark::kMillisecond);

// Puts a corpus file at the saved file's place.
void place(const saved::HostileFile& file) {
  const std::filesystem::path path = platform::resolveDevicePath(saved::kPath).value();
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
  if (file.folder) {
    std::filesystem::create_directory(path);
    return;
  }
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.bytes.data()),
             static_cast<std::streamsize>(file.bytes.size()));
  if (file.sparseSize) std::filesystem::resize_file(path, file.sparseSize);
}

// The slowest file of the hostile corpus to set aside at launch; its name is the label, and the
// counters give the most heap its reading held.
void BM_HostileSavedStoresWorst(benchmark::State& state) {
  KeepingPhone phone(0, 0);
  platform::ProcessScope scope(phone.springBoard());
  std::vector<saved::HostileFile> corpus;
  {
    platform::objc::AutoreleasePool pool;
    corpus = saved::hostileCorpus(phone.phone().now());
  }
  const saved::HostileFile* worst = nullptr;
  double worstSeconds = -1;
  for (const saved::HostileFile& file : corpus) {
    place(file);
    auto start = std::chrono::steady_clock::now();
    {
      platform::objc::AutoreleasePool pool;
      phone.restore();
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (seconds > worstSeconds) {
      worstSeconds = seconds;
      worst = &file;
    }
  }
  std::int64_t peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    place(*worst);
    bench::startCountingAllocations();
    state.ResumeTiming();
    {
      platform::objc::AutoreleasePool pool;
      phone.restore();
    }
    state.PauseTiming();
    bench::stopCountingAllocations();
    peak = std::max(peak, bench::peakHeapGrowth());
    state.ResumeTiming();
  }
  state.SetLabel(worst->name);
  state.counters["peak_heap_MiB"] = static_cast<double>(peak) / (1 << 20);
  state.counters["files"] = static_cast<double>(corpus.size());
}
BENCHMARK(BM_HostileSavedStoresWorst)->Unit(benchmark::kMillisecond);

}  // namespace
