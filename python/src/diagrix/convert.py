"""Runs the diagrix executable on one description, through a cache kept by
the checksum of the executable, the description and the arguments."""

import hashlib
import json
import os
import shutil
import subprocess
import tempfile
from dataclasses import dataclass, field
from typing import Dict, List, Optional

from .messages import Message, parse_messages
from .options import ChartOptions


class DiagrixFailure(Exception):
    """diagrix could not be run, or wrote no chart (exit status 1); the text
    holds its messages."""


@dataclass
class Result:
    """What one conversion gave: the chart, the exit status (0, or 2 when
    the description has errors) and the messages."""

    output: str
    status: int
    messages: List[Message] = field(default_factory=list)
    from_cache: bool = False


def find_executable(name: Optional[str]) -> str:
    """The path of the executable: `name` when it holds a slash, else found
    on the PATH (`diagrix` when no name is given)."""
    name = name or "diagrix"
    if os.sep in name:
        if os.access(name, os.X_OK) and os.path.isfile(name):
            return os.path.abspath(name)
        raise DiagrixFailure("the diagrix executable %s is not an executable file" % name)
    found = shutil.which(name)
    if found is None:
        raise DiagrixFailure("no executable '%s' on the PATH (install diagrix, or name it in the configuration)" % name)
    return found


class Converter:
    """Converts descriptions with one executable; keeps each result in
    `cache_dir` (when given) so that an unchanged chart is never converted
    again. `runs` counts the times diagrix actually ran for a chart."""

    def __init__(self, executable: Optional[str] = None, cache_dir: Optional[str] = None, new_svg_options: str = "auto"):
        self.executable_name = executable
        self.cache_dir = cache_dir
        # "auto" passes --svg-color and --title where this diagrix has them,
        # "on" always, "off" never.
        self.new_svg_options = new_svg_options
        self.runs = 0
        # Charts taken from the cache.
        self.hits = 0
        # Charts that were not drawn: diagrix failed, or an option was bad.
        self.failures = 0
        self._executable: Optional[str] = None
        self._identity = ""
        self._features: Optional[Dict[str, bool]] = None

    def executable(self) -> str:
        """The executable's path, found once."""
        if self._executable is None:
            self._executable = find_executable(self.executable_name)
            info = os.stat(self._executable)
            self._identity = "%s %d %d" % (os.path.realpath(self._executable), info.st_size, info.st_mtime_ns)
        return self._executable

    def features(self) -> Dict[str, bool]:
        """Which of the options --svg-color and --title this diagrix has,
        read from its --help once."""
        if self._features is None:
            if self.new_svg_options in ("on", "off"):
                on = self.new_svg_options == "on"
                self._features = {"svg_color": on, "title": on}
            else:
                try:
                    text = subprocess.run([self.executable(), "--help"], capture_output=True, text=True, timeout=60).stdout
                except OSError as problem:
                    raise DiagrixFailure("can't run %s: %s" % (self.executable(), problem)) from problem
                self._features = {"svg_color": "--svg-color" in text, "title": "--title" in text}
        return self._features

    def arguments(self, options: ChartOptions) -> List[str]:
        """The command-line arguments diagrix gets for `options`."""
        features = self.features()
        return options.arguments(features["svg_color"], features["title"])

    def convert(self, description: str, options: ChartOptions) -> Result:
        """Converts `description`; DiagrixFailure when no chart was written."""
        try:
            return self._convert(description, options)
        except DiagrixFailure:
            self.failures += 1
            raise

    def _convert(self, description: str, options: ChartOptions) -> Result:
        """Converts through the cache."""
        if not description.endswith("\n"):
            description += "\n"
        args = self.arguments(options)
        key = self._key(description, args)
        cached = self._load(key)
        if cached is not None:
            self.hits += 1
            return cached
        result = self._run(description, args)
        self._store(key, result)
        return result

    def _run(self, description: str, args: List[str]) -> Result:
        """Runs diagrix with the description on standard input."""
        command = [self.executable()] + args
        self.runs += 1
        try:
            done = subprocess.run(command, input=description.encode("utf-8"), capture_output=True)
        except OSError as problem:
            raise DiagrixFailure("can't run %s: %s" % (command[0], problem)) from problem
        stderr = done.stderr.decode("utf-8", "replace")
        messages = parse_messages(stderr)
        if done.returncode not in (0, 2):
            text = stderr.strip() or "diagrix failed with exit status %d" % done.returncode
            raise DiagrixFailure(text)
        return Result(done.stdout.decode("utf-8", "replace"), done.returncode, messages)

    def _key(self, description: str, args: List[str]) -> str:
        """The cache key: a SHA-256 of the executable, arguments and
        description."""
        self.executable()
        text = json.dumps([self._identity, args, description])
        return hashlib.sha256(text.encode("utf-8")).hexdigest()

    def _load(self, key: str) -> Optional[Result]:
        """The cached result for `key`, or None (also for an unreadable
        entry, which is then converted again)."""
        if not self.cache_dir:
            return None
        try:
            with open(os.path.join(self.cache_dir, key + ".json"), encoding="utf-8") as file:
                entry = json.load(file)
            result = Result(entry["output"], entry["status"], parse_messages(entry["stderr"]), True)
        except (OSError, ValueError, KeyError, TypeError):
            return None
        return result

    def _store(self, key: str, result: Result) -> None:
        """Keeps `result` under `key`: written to a new file and renamed into
        place, so a reader never sees half an entry."""
        if not self.cache_dir:
            return
        os.makedirs(self.cache_dir, exist_ok=True)
        stderr = "\n".join(m.text for m in result.messages)
        entry = {"output": result.output, "status": result.status, "stderr": stderr}
        handle, temporary = tempfile.mkstemp(dir=self.cache_dir, prefix=".entry-", suffix=".json")
        try:
            with os.fdopen(handle, "w", encoding="utf-8") as file:
                json.dump(entry, file)
            os.replace(temporary, os.path.join(self.cache_dir, key + ".json"))
        except BaseException:
            try:
                os.unlink(temporary)
            except OSError:
                pass
            raise
