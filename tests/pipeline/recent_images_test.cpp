/*
 * Exercises the list of recent images against a resource file in a scratch folder. The cases build
 * their own Fixture, add paths, and check the returned numbers, the order of the list and the
 * names handed to the deletion callback. Numbers start at 1 for the oldest image, end at 6, and
 * close up when an entry goes.
 */
#include "pipeline/recent_images.h"

#include <doctest/doctest.h>

#include <set>

#include "core/scratch_folder.h"

namespace vq {
namespace {

// Members are destroyed in reverse order, so the list goes before the file and folder it works on.
// The callback captures this, so a Fixture must stay where it was built.
struct Fixture {
  test::ScratchFolder folder;
  UniqueResourceFile store{OpenOrCreateFile(folder.File("Prefs").c_str()), StoreKind::Own};
  std::vector<std::string> deleted;
  RecentImages recent{store.Get(), [this](const std::string& name) { deleted.push_back(name); }};

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& image : recent.List())
      names.push_back(std::to_string(image.id) + ":" + image.name);
    return names;
  }
};

TEST_CASE("a seventh image drops the oldest and renumbers the others") {
  Fixture f;
  for (int i = 1; i <= 7; ++i) {
    bool listed = true;
    const std::int32_t id =
        f.recent.Add("C:\\Pictures\\image" + std::to_string(i) + ".jpg", &listed);
    CHECK_FALSE(listed);
    CHECK(id == std::min(i, 6));
  }
  CHECK(f.Names() == std::vector<std::string>{"1:image2.jpg", "2:image3.jpg", "3:image4.jpg",
                                              "4:image5.jpg", "5:image6.jpg", "6:image7.jpg"});
  CHECK(f.deleted == std::vector<std::string>{"image1.jpg"});

  bool listed = false;
  // image4 moved from 4 to 3 when image1 was dropped, and adding it again keeps that number.
  CHECK(f.recent.Add("C:\\Pictures\\image4.jpg", &listed) == 3);
  CHECK(listed);
}

TEST_CASE("a same-named image from another folder replaces the first") {
  Fixture f;
  (void)f.recent.Add("C:\\A\\photo.tif", nullptr);
  (void)f.recent.Add("C:\\A\\other.tif", nullptr);
  bool listed = true;
  // photo.tif held 1 and other.tif 2; the replacement goes to the end, so other.tif moves to 1.
  CHECK(f.recent.Add("D:\\B\\photo.tif", &listed) == 2);
  CHECK_FALSE(listed);
  const auto images = f.recent.List();
  REQUIRE(images.size() == 2);
  CHECK(images[0].name == "other.tif");
  CHECK(images[1].path == "D:\\B\\photo.tif");
}

TEST_CASE("images gone from disk leave the list; over-long paths are never stored cut") {
  Fixture f;
  for (const char* path : {"C:\\a.jpg", "C:\\b.jpg", "C:\\c.jpg"})
    (void)f.recent.Add(path, nullptr);
  f.recent.Refresh([](const std::string& path) { return path != "C:\\b.jpg"; });
  CHECK(f.Names() == std::vector<std::string>{"1:a.jpg", "2:c.jpg"});
  CHECK(f.recent.Add("C:\\" + std::string(300, 'x') + ".jpg", nullptr) == 0);
  CHECK(f.recent.List().size() == 2);

  // A stored name that is no plain file name deletes nothing.
  char data[kRecentImagePathBytes] = "C:\\evil.jpg";
  REQUIRE(AddRecord(f.store.Get(), kRecentImageRecordType, 3, data, sizeof data, "..\\..\\Prefs"));
  f.deleted.clear();
  f.recent.Remove(3);
  CHECK(f.deleted.empty());
  CHECK(f.recent.List().size() == 2);
  // The name has 74 characters with its extension and is shortened to 62.
  CHECK(RecentImageName("C:\\x\\" + std::string(70, 'n') + ".jpg").size() == 62);
}

}  // namespace
}  // namespace vq
