"""The layering check over a scratch tree (ctest "LayeringCheck"): each kind of fault planted in a
tree that passes is refused, and what tests may do is not.

The scratch tree lies below folders named "host" and "probe", so a check that told the tests' code by
folder names anywhere in the absolute path would take every target for a test and refuse nothing.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-layering.py")


class Tree:
    """A small tree of four areas: platform/Base, data/Store (with a test kit) and data/Depot on it,
    transfer/Link and standins/Stub, with their build graph."""

    def __init__(self, root):
        self.root = root
        self.build = os.path.join(root, "build")
        self.targets = {}
        self.aliases = {}
        self.lines = []  # further lines of the graph, as written
        for folder in ("platform/Base", "data/Store", "data/Depot", "transfer/Link", "standins/Stub"):
            name = os.path.basename(folder)
            self.write(f"{folder}/CMakeLists.txt", f"add_library({name} STATIC src/{name}.cpp)\n")
            self.write(f"{folder}/include/{name}/{name}.h", "#pragma once\n")
            self.write(f"{folder}/src/{name}.cpp", f'#include "{name}/{name}.h"\n')
            self.target(name, folder, sources=[f"{folder}/src/{name}.cpp"], exports=[f"{folder}/include"])
        self.write("data/Store/src/Internal.h", "#pragma once\n")
        self.write("data/Store/testkit/include/StoreTestKit/Kit.h", '#include "../../../src/Internal.h"\n')
        self.write("data/Store/tests/StoreTest.cpp", '#include "Stub/Stub.h"\n#include "../src/Internal.h"\n')
        self.target("StoreTestKit", "data/Store", kind="INTERFACE_LIBRARY", exports=["data/Store/testkit/include"])
        self.target("StoreTests", "data/Store", kind="EXECUTABLE", mark="test", sources=["data/Store/tests/StoreTest.cpp"],
                    links=["Store", "StoreTestKit", "Stub"], includes=["data/Store/src"])
        self.link("Store", "Base")
        self.link("Depot", "Store")

    def write(self, rel, text):
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "a", encoding="utf-8") as out:
            out.write(text)

    def target(self, name, folder, kind="STATIC_LIBRARY", mark="", sources=(), links=(), includes=(), exports=()):
        self.targets[name] = {
            "kind": kind,
            "mark": mark,
            "folder": folder,
            "sources": list(sources),
            "links": list(links),
            "includes": list(includes),
            "exports": list(exports),
        }

    def link(self, name, *others):
        self.targets[name]["links"] += others

    def run(self):
        def absolute(items):
            names = set(self.targets) | set(self.aliases)
            return "|".join(i if i.startswith("$<") or i in names else os.path.join(self.root, i) for i in items)

        os.makedirs(os.path.join(self.build, "kvx"), exist_ok=True)
        graph = os.path.join(self.build, "kvx", "targets.txt")
        with open(graph, "w", encoding="utf-8") as out:
            for name, t in self.targets.items():
                fields = [name, t["kind"], t["mark"], os.path.join(self.root, t["folder"]), absolute(t["sources"]),
                          absolute(t["links"]), absolute(t["includes"] + t["exports"]), absolute(t["exports"])]
                out.write("\t".join(fields) + "\n")
            for name, real in self.aliases.items():
                out.write(f"{name}\tALIAS\t{real}\n")
            out.writelines(line + "\n" for line in self.lines)
        done = subprocess.run([sys.executable, CHECK, "--source", self.root, "--graph", graph],
                              capture_output=True, text=True)
        self.errors = done.stderr
        return done.returncode, done.stdout


def plant_include(quote):
    def plant(tree):
        a, b = ("<", ">") if quote == "<" else ('"', '"')
        tree.write("data/Store/src/Store.cpp", f"#include {a}Link/Link.h{b}\n")
    return plant


def plant_upward_link(tree):
    tree.link("Store", "Link")


def plant_link_through_kit(tree):
    tree.target("LinkTestKit", "transfer/Link/testkit", links=["Stub"], sources=["transfer/Link/testkit/Kit.cpp"])
    tree.write("transfer/Link/testkit/Kit.cpp", "\n")
    tree.link("Link", "LinkTestKit")


def plant_new_top_folder(tree):
    # A folder no area places, with a library that would break the rules if it had an area.
    tree.write("gadgets/Gizmo/CMakeLists.txt", "add_library(Gizmo STATIC src/Gizmo.cpp)\n")
    tree.write("gadgets/Gizmo/src/Gizmo.cpp", '#include "Stub/Stub.h"\n')
    tree.target("Gizmo", "gadgets/Gizmo", sources=["gadgets/Gizmo/src/Gizmo.cpp"], links=["Stub"])


def plant_link_into_new_top_folder(tree):
    # What a library of that folder links is the folder's finding, not the finding of each target on it.
    plant_new_top_folder(tree)
    tree.link("Base", "Gizmo")


def plant_link(item):
    # Store links Link as the item writes it; Net::Link is an alias of Link (add_library(Net::Link ALIAS Link)).
    def plant(tree):
        tree.aliases["Net::Link"] = "Link"
        tree.link("Store", item)
    return plant


def plant_conditional_include_folder(tree):
    tree.targets["Store"]["includes"].append(f"$<$<CONFIG:Debug>:{tree.root}/transfer/Link/include>")


def plant_product_with_host_source(tree):
    # The library compiles one source of a host/ folder beside its src/: it is still the library.
    tree.write("transfer/Link/host/Extra.cpp", "\n")
    tree.targets["Link"]["sources"].append("transfer/Link/host/Extra.cpp")
    tree.link("Link", "Stub")


def plant_host_folder_product(tree):
    # The library's own module host (src/host/), no test helper: its links are the product's.
    tree.write("transfer/Link/src/host/Host.cpp", "\n")
    tree.targets["Link"]["sources"] = ["transfer/Link/src/host/Host.cpp"]
    tree.link("Link", "Stub")


def plant_other_src_include(tree):
    tree.write("transfer/Link/src/Link.cpp", '#include "../../../data/Store/src/Internal.h"\n')


def plant_src_export(tree):
    tree.targets["Store"]["exports"].append("data/Store/src")


def plant_test_takes_other_src(tree):
    tree.target("LinkTests", "transfer/Link", kind="EXECUTABLE", mark="test", includes=["data/Store/src"])


def plant_bench_compiles_other_source(tree):
    tree.target("LinkBench", "transfer/Link", kind="EXECUTABLE", mark="bench", sources=["data/Store/src/Store.cpp"])


def plant_upward_include_folder(tree):
    tree.targets["Store"]["includes"].append("transfer/Link/include")


def plant_upward_include_folder_by_target(tree):
    tree.targets["Base"]["includes"].append("$<TARGET_PROPERTY:Store,INTERFACE_INCLUDE_DIRECTORIES>")


def plant_test_reaches_up(tree):
    # A test program of platform/ links the data layer and the stand-in and includes their headers.
    tree.write("platform/Base/tests/BaseTest.cpp", '#include "Store/Store.h"\n#include <Stub/Stub.h>\n')
    tree.target("BaseTests", "platform/Base", kind="EXECUTABLE", mark="test", sources=["platform/Base/tests/BaseTest.cpp"],
                links=["Store", "Stub"])


def plant_peer_borrowing_a_source(tree):
    # A test's peer program (host/) compiles a source its library compiles too, and links the stand-in.
    tree.write("transfer/Link/host/LinkPeer.cpp", "\n")
    tree.target("LinkPeer", "transfer/Link", kind="EXECUTABLE", links=["Stub"],
                sources=["transfer/Link/host/LinkPeer.cpp", "transfer/Link/src/Link.cpp"])


def plant_helper_program(tree):
    # A test's helper program (host/ beside src/) links the stand-in.
    tree.write("transfer/Link/host/LinkHost.cpp", '#include "Stub/Stub.h"\n')
    tree.target("LinkHost", "transfer/Link", kind="EXECUTABLE", sources=["transfer/Link/host/LinkHost.cpp"], links=["Stub"])


def plant_in_build_folder(tree):
    # What a build or a running test leaves in the build folder is not read.
    tree.write("build/gen/Gen.cpp", '#include "Link/Link.h"\n#include "../../data/Store/src/Internal.h"\n')


def plant_untracked(tree):
    # In a git work tree only the tracked files are read: a scratch file of a running test is not.
    subprocess.run(["git", "init", "-q", tree.root], check=True)
    subprocess.run(["git", "-C", tree.root, "add", "-A"], check=True)
    tree.write("data/Store/src/Scratch.cpp", '#include "Link/Link.h"\n')


class LayeringCheckTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp()
        self.root = os.path.join(self.scratch, "host", "probe", "tree")
        os.makedirs(self.root)

    def tearDown(self):
        shutil.rmtree(self.scratch)

    def test_the_clean_tree_passes(self):
        code, out = Tree(self.root).run()
        self.assertEqual((code, out), (0, ""))

    def test_each_planted_fault_is_refused(self):
        cases = [
            ("include in quotes", plant_include('"'), "data/Store/src/Store.cpp:2: data/ includes Link/Link.h from the higher area transfer/"),
            ("include in angle brackets", plant_include("<"), "data/Store/src/Store.cpp:2: data/ includes Link/Link.h from the higher area transfer/"),
            ("link to a higher area", plant_upward_link, "data/ target Store links Link of the higher area transfer/"),
            ("top-level folder outside the areas", plant_new_top_folder, "gadgets/: a top-level folder that AREAS does not place"),
            ("link into a folder outside the areas", plant_link_into_new_top_folder, "gadgets/: a top-level folder that AREAS does not place"),
            ("link through an alias", plant_link("Net::Link"), "data/ target Store links Link of the higher area transfer/ (Store -> Net::Link -> Link)"),
            ("link under a condition", plant_link("$<$<CONFIG:Debug>:Link>"), "data/ target Store links Link of the higher area transfer/ (Store -> Link)"),
            ("link under a nested condition", plant_link("$<$<AND:$<BOOL:ON>,$<CONFIG:Debug>>:Link>"), "data/ target Store links Link of the higher area transfer/ (Store -> Link)"),
            ("link through an alias under a condition", plant_link("$<$<BOOL:ON>:Net::Link>"), "data/ target Store links Link of the higher area transfer/ (Store -> Net::Link -> Link)"),
            ("include folder under a condition", plant_conditional_include_folder, "data/ target Store takes the include folder transfer/Link/include"),
            ("product with a source in host/", plant_product_with_host_source, "transfer/ target Link links Stub of the higher area standins/"),
            ("link through a test kit", plant_link_through_kit, "transfer/ target Link links Stub of the higher area standins/ (Link -> LinkTestKit -> Stub)"),
            ("src/host/ is product code", plant_host_folder_product, "transfer/ target Link links Stub of the higher area standins/"),
            ("include of another library's src/", plant_other_src_include, "transfer/Link/src/Link.cpp:2: includes another library's src/"),
            ("library exporting its src/", plant_src_export, "library Store exports its own src/ (data/Store/src)"),
            ("test taking another library's src/", plant_test_takes_other_src, "target LinkTests takes another library's src/ (data/Store/src)"),
            ("bench compiling another library's source", plant_bench_compiles_other_source, "target LinkBench compiles another library's source (data/Store/src/Store.cpp)"),
            ("include folder of a higher area", plant_upward_include_folder, "data/ target Store takes the include folder transfer/Link/include"),
            ("include folder through a target", plant_upward_include_folder_by_target, "platform/ target Base takes the include folder data/Store"),
        ]
        for label, plant, finding in cases:
            with self.subTest(label):
                root = os.path.join(self.root, label.replace(" ", "-").replace("'", ""))
                tree = Tree(root)
                plant(tree)
                code, out = tree.run()
                # One planted fault, one finding: where it is, not at every target above it.
                self.assertEqual((code, len(out.splitlines())), (1, 1), out)
                self.assertIn(finding, out)

    def test_a_graph_older_than_the_tree_is_refused_as_such(self):
        # The tree moved a library after the configure step wrote the graph: the check names the stale
        # graph instead of reading its rules over the old paths.
        tree = Tree(self.root)
        shutil.move(os.path.join(self.root, "transfer/Link"), os.path.join(self.root, "transfer/Wire"))
        code, out = tree.run()
        self.assertEqual((code, out), (1, ""))
        self.assertIn("the build graph is older than the tree (1 of its sources are gone, transfer/Link/src/Link.cpp first)",
                      tree.errors)

    def test_a_graph_line_it_cannot_read_is_refused(self):
        # A target whose line lost a field (an empty list written as nothing) would go unchecked.
        tree = Tree(self.root)
        tree.lines.append("\t".join(["Gizmo", "STATIC_LIBRARY", "", os.path.join(self.root, "data/Store"), "", "Stub", ""]))
        code, out = tree.run()
        self.assertEqual((code, out), (1, ""))
        self.assertIn("targets.txt:8: 7 fields, neither a target's 8 nor an alias's 3", tree.errors)

    def test_what_tests_may_do_passes(self):
        cases = [
            ("a test reaches up", plant_test_reaches_up),
            ("a helper program links a stand-in", plant_helper_program),
            ("a test peer borrows its library's source", plant_peer_borrowing_a_source),
            ("the build folder", plant_in_build_folder),
            ("an untracked file", plant_untracked),
        ]
        for label, plant in cases:
            with self.subTest(label):
                tree = Tree(os.path.join(self.root, label.replace(" ", "-")))
                plant(tree)
                self.assertEqual(tree.run(), (0, ""))


if __name__ == "__main__":
    unittest.main()
