#!/usr/bin/env python3
"""The CI recipes of docs/ci/: each workflow is valid YAML with the steps a
maintainer copies, and the shell of those steps does what it says when run
here; the pre-commit hook, run by pre-commit in a temporary git repository,
leaves the pictures current.
   ci_recipes_test.py VELVIS SOURCE_DIR
Catches a workflow that GitHub would refuse to read, a step that lost its
command, a package missing from the build's install line, a script that
writes no site or comments nothing, and a hook that lets stale pictures in."""
import os
import shutil
import subprocess
import sys
import tempfile

import yaml


def load(source_dir, name):
    with open(os.path.join(source_dir, "docs", "ci", name), encoding="utf-8") as recipe:
        return yaml.safe_load(recipe)


def steps_of(workflow):
    return [step for job in workflow["jobs"].values() for step in job["steps"]]


def step_named(workflow, name):
    matches = [step for step in steps_of(workflow) if step.get("name") == name]
    assert len(matches) == 1, f"no step '{name}'"
    return matches[0]


def triggers(workflow):
    return workflow.get("on", workflow.get(True))  # YAML 1.1 reads a bare `on` as true


def check_build_steps(workflow, source_dir):
    """The build installs what scripts/bootstrap names for building, and
    builds the program from the checked-out source."""
    with open(os.path.join(source_dir, "scripts", "bootstrap"), encoding="utf-8") as bootstrap:
        known = bootstrap.read().split()
    install = step_named(workflow, "Install what velvis is built with")["run"]
    packages = install.split("--no-install-recommends", 1)[1].replace("\\", " ").split()
    for package in packages:
        assert package in known, f"{package} is not in scripts/bootstrap"
    build = step_named(workflow, "Build velvis")["run"]
    assert "cmake -S velvis -B velvis-build" in build and "--target velvis" in build, build
    checkout = step_named(workflow, "Check out velvis")
    assert checkout["uses"].startswith("actions/checkout@") and checkout["with"]["path"] == "velvis"


def git(folder, *arguments):
    subprocess.run(["git", "-C", folder, *arguments], check=True, capture_output=True)


def new_repository(folder):
    os.makedirs(folder)
    git(folder, "init", "-q", "-b", "main")
    git(folder, "config", "user.email", "test@example.org")
    git(folder, "config", "user.name", "Test")


def layout(work, velvis):
    """The folders the workflows' steps run in: circuits/ and velvis-build/velvis."""
    os.makedirs(os.path.join(work, "velvis-build"))
    os.symlink(os.path.abspath(velvis), os.path.join(work, "velvis-build", "velvis"))
    circuits = os.path.join(work, "circuits")
    new_repository(circuits)
    return circuits


def run_step(step, folder, **environment):
    run = subprocess.run(["bash", "-e", "-o", "pipefail", "-c", step["run"]], cwd=folder, capture_output=True,
                         text=True, env={**os.environ, **environment})
    assert run.returncode == 0, f"{step['name']}: {run.stderr}"


def check_publish_site(velvis, source_dir, work):
    workflow = load(source_dir, "publish-site.yml")
    assert "push" in triggers(workflow)
    assert workflow["permissions"]["pages"] == "write" and workflow["permissions"]["id-token"] == "write"
    check_build_steps(workflow, source_dir)
    uses = [step.get("uses", "") for step in steps_of(workflow)]
    assert any(u.startswith("actions/upload-pages-artifact@") for u in uses)
    assert any(u.startswith("actions/deploy-pages@") for u in uses)
    assert step_named(workflow, "Upload the site")["with"]["path"] == "_site"
    circuits = layout(work, velvis)
    for name in ("processor.circ", "gates.circ"):
        shutil.copy(os.path.join(source_dir, "examples", name), os.path.join(circuits, "sub dir " + name))
    git(circuits, "add", ".")
    git(circuits, "commit", "-q", "-m", "circuits")
    run_step(step_named(workflow, "Write the site"), circuits)
    index = os.path.join(work, "_site", "index.html")
    with open(index, encoding="utf-8") as page:
        text = page.read()
    assert "sub dir processor.circ" in text and "sub dir gates.circ" in text, "the sheet lacks a file"
    print("ok publish-site.yml")


def check_pull_request(velvis, source_dir, work):
    workflow = load(source_dir, "pull-request-pictures.yml")
    assert "pull_request" in triggers(workflow)
    assert workflow["permissions"]["pull-requests"] == "write"
    check_build_steps(workflow, source_dir)
    assert "gh pr comment" in step_named(workflow, "Comment the pull request")["run"]
    circuits = layout(work, velvis)
    with open(os.path.join(source_dir, "examples", "processor.circ"), encoding="utf-8") as source:
        text = source.read()
    for name, content in (("same.circ", text), ("changed.circ", text)):
        with open(os.path.join(circuits, name), "w", encoding="utf-8") as out:
            out.write(content)
    git(circuits, "add", ".")
    git(circuits, "commit", "-q", "-m", "base")
    base = subprocess.run(["git", "-C", circuits, "rev-parse", "HEAD"], capture_output=True, text=True).stdout.strip()
    with open(os.path.join(circuits, "changed.circ"), "w", encoding="utf-8") as out:
        out.write(text.replace('<wire from="(80,200)"', '<wire from="(90,200)"', 1))
    shutil.copy(os.path.join(source_dir, "examples", "gates.circ"), os.path.join(circuits, "added.circ"))
    git(circuits, "add", ".")
    git(circuits, "commit", "-q", "-m", "change")
    run_step(step_named(workflow, "Draw the circuits that changed"), circuits, BASE=base)
    with open(os.path.join(work, "comment.md"), encoding="utf-8") as comment:
        said = comment.read()
    assert "### changed.circ" in said and "### added.circ" in said and "same.circ" not in said, said
    assert "- main (changed-1-main.png)" in said, said
    pictures = os.listdir(os.path.join(work, "pictures"))
    assert "changed-1-main.png" in pictures and not any(p.startswith("same-") for p in pictures), pictures
    print("ok pull-request-pictures.yml")


def check_pre_commit(velvis, source_dir, work):
    config = load(source_dir, "pre-commit-config.yaml")
    hook = config["repos"][0]["hooks"][0]
    assert config["repos"][0]["repo"] == "local" and hook["language"] == "system"
    if shutil.which("pre-commit") is None:
        print("skip the hook's run: pre-commit is not installed (Debian: pre-commit)")
        return False
    repository = os.path.join(work, "design")
    new_repository(repository)
    shutil.copy(os.path.join(source_dir, "docs", "ci", "pre-commit-config.yaml"),
                os.path.join(repository, ".pre-commit-config.yaml"))
    design = os.path.join(repository, "design.circ")
    shutil.copy(os.path.join(source_dir, "examples", "processor.circ"), design)
    os.makedirs(os.path.join(repository, "docs"))
    environment = {**os.environ, "PATH": os.path.dirname(os.path.abspath(velvis)) + os.pathsep + os.environ["PATH"],
                   "PRE_COMMIT_HOME": os.path.join(work, "pre-commit-home")}

    def hook_run():
        return subprocess.run(["pre-commit", "run", "--files", "design.circ"], cwd=repository, capture_output=True,
                              text=True, env=environment)

    git(repository, "add", ".")
    first = hook_run()
    assert os.path.isfile(os.path.join(repository, "docs", "main.svg")), first.stdout + first.stderr
    git(repository, "add", ".")
    git(repository, "commit", "-q", "--no-verify", "-m", "design and pictures")
    with open(design, encoding="utf-8") as source:
        text = source.read()
    with open(design, "w", encoding="utf-8") as out:
        out.write(text.replace('<wire from="(80,200)"', '<wire from="(90,200)"', 1))
    git(repository, "add", "design.circ")
    stale = hook_run()
    assert stale.returncode != 0, "a changed picture did not stop the commit"
    fresh = os.path.join(work, "fresh")
    os.makedirs(fresh)
    subprocess.run([velvis, "--all", "--style", "editor", "--snapshot", os.path.join(fresh, "%c.svg"), design],
                   check=True, capture_output=True)
    for name in os.listdir(fresh):
        with open(os.path.join(fresh, name), "rb") as a, open(os.path.join(repository, "docs", name), "rb") as b:
            assert a.read() == b.read(), f"docs/{name} is not the current picture"
    git(repository, "add", ".")
    again = hook_run()
    assert again.returncode == 0, again.stdout + again.stderr
    print("ok pre-commit-config.yaml")
    return True


def main():
    velvis, source_dir = sys.argv[1:3]
    with tempfile.TemporaryDirectory() as work:
        check_publish_site(velvis, source_dir, os.path.join(work, "publish"))
        check_pull_request(velvis, source_dir, os.path.join(work, "pull"))
        ran = check_pre_commit(velvis, source_dir, os.path.join(work, "hook"))
    sys.exit(0 if ran else 77)


if __name__ == "__main__":
    main()
