#!/usr/bin/env bash
# The CI files of examples/ci read as each runner's documented schema
# wants them: GitHub Actions' workflow syntax and GitLab CI's .gitlab-ci.yml
# keys; and each installs the kit and runs the grading command with a
# JUnit file that the runner then takes.
#   ci_examples_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$(realpath "$1")
python3 - "$source_dir/examples/ci" <<'PYTHON'
import re, sys, yaml
folder = sys.argv[1]
failures = []
def check(condition, what):
    if not condition:
        failures.append(what)

# GitHub Actions: on, jobs; a job: runs-on and steps; a step: uses or run,
# not both; uses: owner/repo@ref; if: an expression.
workflow = yaml.safe_load(open(f"{folder}/github-actions.yml"))
triggers = workflow.get("on", workflow.get(True))  # YAML 1.1 reads on as true
check(isinstance(workflow.get("name"), str), "github: a name")
check(set(triggers) <= {"push", "pull_request", "workflow_dispatch"}, "github: events")
jobs = workflow.get("jobs", {})
check(len(jobs) == 1, "github: one job")
for name, job in jobs.items():
    check(re.fullmatch(r"[A-Za-z_][A-Za-z0-9_-]*", name), f"github: job id {name}")
    check(set(job) <= {"runs-on", "container", "timeout-minutes", "steps", "env",
                       "if", "needs", "name"}, f"github: keys of {name}: {set(job)}")
    check(isinstance(job.get("runs-on"), str), "github: runs-on")
    steps = job.get("steps", [])
    for step in steps:
        check(("uses" in step) != ("run" in step), f"github: uses or run: {step}")
        check(set(step) <= {"name", "uses", "run", "with", "env", "if", "id",
                            "shell", "working-directory", "continue-on-error"},
              f"github: keys of a step: {set(step)}")
        if "uses" in step:
            check(re.fullmatch(r"[\w.-]+/[\w.-]+@[\w.-]+", step["uses"]), f"github: uses {step['uses']}")
    runs = "\n".join(step.get("run", "") for step in steps)
    check("apt-get install -y /tmp/listcheck.deb" in runs, "github: installs the kit")
    check(re.search(r"listcheck-grade --junit listcheck\.xml", runs), "github: runs the command")
    grading = [step for step in steps if "listcheck-grade" in step.get("run", "")]
    # Only shell: bash adds pipefail, so that a pipe keeps the status.
    check(grading and ("|" not in grading[0]["run"] or grading[0].get("shell") == "bash"),
          "github: the grading step keeps the command's status")
    check(re.search(r"--markdown listcheck\.md", runs) and
          'cat listcheck.md >> "$GITHUB_STEP_SUMMARY"' in runs,
          "github: the Markdown in the step summary")
    uploads = [step for step in steps if step.get("uses", "").startswith("actions/upload-artifact@")]
    check(uploads and uploads[0].get("if") == "always()" and
          "listcheck.xml" in uploads[0]["with"]["path"], "github: keeps the JUnit file")

# GitLab CI: a job with image, script (a list of commands), artifacts with
# when and reports: junit naming the file the command writes.
pipeline = yaml.safe_load(open(f"{folder}/gitlab-ci.yml"))
job = pipeline.get("listcheck", {})
check(set(job) <= {"image", "script", "artifacts", "timeout", "stage", "rules",
                   "variables", "before_script", "after_script"}, f"gitlab: keys {set(job)}")
check(isinstance(job.get("image"), str), "gitlab: image")
script = job.get("script", [])
check(isinstance(script, list) and all(isinstance(line, str) for line in script), "gitlab: script")
check("listcheck-grade --junit listcheck.xml --markdown listcheck.md list" in script,
      "gitlab: runs the command")
check(job.get("after_script") == ["cat listcheck.md"], "gitlab: shows the Markdown in the log")
artifacts = job.get("artifacts", {})
check(artifacts.get("when") == "always", "gitlab: artifacts when always")
check(set(artifacts) <= {"when", "paths", "reports", "expire_in", "name"}, f"gitlab: artifacts keys {set(artifacts)}")
check(artifacts.get("reports", {}).get("junit") == "listcheck.xml", "gitlab: reports junit")
# The class in shards: GitHub's matrix (at most 256 jobs) and GitLab's
# parallel (at most 200), each shard's results kept, and a merge after
# them all that writes the JUnit file the runner takes.
workflow = yaml.safe_load(open(f"{folder}/github-actions-class.yml"))
jobs = workflow.get("jobs", {})
check(set(jobs) == {"shard", "merge"}, f"github class: jobs {set(jobs)}")
shard, merge = jobs.get("shard", {}), jobs.get("merge", {})
for name, job in jobs.items():
    check(set(job) <= {"runs-on", "container", "timeout-minutes", "steps",
                       "strategy", "needs"}, f"github class: keys of {name}")
    for step in job.get("steps", []):
        check(("uses" in step) != ("run" in step), f"github class: uses or run: {step}")
        if "uses" in step:
            check(re.fullmatch(r"[\w.-]+/[\w.-]+@[\w.-]+", step["uses"]),
                  f"github class: uses {step['uses']}")
shards = shard.get("strategy", {}).get("matrix", {}).get("shard", [])
check(shards == list(range(1, len(shards) + 1)) and 0 < len(shards) <= 256 and
      workflow.get("env", {}).get("SHARDS") == len(shards), "github class: the matrix")
runs = "\n".join(step.get("run", "") for step in shard.get("steps", []))
check('--shard "${{ matrix.shard }}/$SHARDS"' in runs and
      '--results "results-${{ matrix.shard }}.txt"' in runs, "github class: a shard's grading")
check(merge.get("needs") == "shard", "github class: the merge after the shards")
runs = "\n".join(step.get("run", "") for step in merge.get("steps", []))
check("listcheck-grade --merge --junit class.xml" in runs and "results-*.txt" in runs,
      "github class: the merge")
downloads = [step for step in merge.get("steps", [])
             if step.get("uses", "").startswith("actions/download-artifact@")]
check(downloads and downloads[0]["with"].get("pattern") == "results-*",
      "github class: the merge takes every shard's results")

pipeline = yaml.safe_load(open(f"{folder}/gitlab-ci-class.yml"))
check(pipeline.get("stages") == ["grade", "merge"], "gitlab class: stages")
shard, merge = pipeline.get("shard", {}), pipeline.get("merge", {})
check(isinstance(shard.get("parallel"), int) and 2 <= shard["parallel"] <= 200,
      "gitlab class: parallel")
def lines(script):
    for line in script:
        yield from (lines(line) if isinstance(line, list) else [line])
script = list(lines(shard.get("script", [])))
check("apt-get install -y /tmp/listcheck.deb" in script, "gitlab class: installs the kit")
check(any('--shard "$CI_NODE_INDEX/$CI_NODE_TOTAL" --results "results-$CI_NODE_INDEX.txt"' in line
          for line in script), "gitlab class: a shard's grading")
check(shard.get("artifacts", {}).get("paths") == ["results-*.txt"], "gitlab class: keeps the results")
check(merge.get("needs") == ["shard"] and merge.get("stage") == "merge", "gitlab class: the merge after")
check(any(line.startswith("listcheck-grade --merge --junit class.xml") for line in lines(merge.get("script", []))),
      "gitlab class: the merge")
check(merge.get("artifacts", {}).get("reports", {}).get("junit") == "class.xml",
      "gitlab class: reports junit")
for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
PYTHON
status=$?
[ "$status" = 0 ] && echo "ok (ci examples)"
exit "$status"
