# -*- coding: utf-8 -*-
# Copyright (C) 2025 the Tovik developers
# SPDX-License-Identifier: Apache-2.0
#
# What the collection's modules share: finding tovik-cli on the managed host, running it with its
# JSON output, and turning a failed run into the command's own reason. Only the JSON on standard
# output is read; standard error is meant for people and is passed on whole, never parsed.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import json
import os

from ansible.module_utils.six import string_types

CLI_NAME = 'tovik-cli'

# The JSON format these modules read (tovik-cli's "format" key).
JSON_FORMAT = 2

COMMON_ARGUMENT_SPEC = dict(
    adapter=dict(type='str'),
    wait=dict(type='int'),
    timeout=dict(type='int'),
    executable=dict(type='path'),
)

INSTALL_ADVICE = (
    'tovik-cli was not found on this host (looked in PATH and the sbin folders). Install Tovik '
    'here: build the Debian packages with scripts/package on a build machine (scripts/build-arm '
    'first for an ARM host) and install the one for this host\'s architecture (dpkg '
    '--print-architecture) with "sudo apt install ./tovik-cli_<version>_<arch>.deb", which '
    'needs no desktop; or run "cmake --install build --component cli --prefix /usr/local" from a '
    'build; or give the program\'s path with the option executable.')

# What each exit status means, for a run that ended without a word on standard error.
EXIT_MEANINGS = {
    1: 'a module holds a value other than the one asked for',
    2: 'bad command line or option value; nothing was sent',
    3: 'no module found, or none with the address asked for',
    4: 'a module did not answer, or answered wrongly',
    5: 'UDP port 5000 could not be opened: another program holds it',
    6: 'no network adapter with an IPv4 address has the name given to adapter',
    7: 'the serial device cannot be opened, or went away',
    8: 'more than one IP answers in a module address; nothing was sent to it',
    9: 'the journal could not be written; nothing more was sent',
    10: 'a module IP was refused before any set: another module or this host has it, or its mask makes it unusable',
    130: 'interrupted',
}


WORK_MODES = ['TCP_Server', 'TCP_Client', 'UDP', 'UDP_Server']

# The fields a write stores, in the order of tovik-cli's options: the option of each in
# module_config, the keys of a plan's values in segment_config.
VALUE_FIELDS = ['model', 'gateway', 'mask', 'module_ip', 'dip', 'port', 'dport', 'dhcp', 'name', 'uart']

# The fields that hold text. YAML reads some unquoted texts as numbers or booleans before a module
# sees them (name: 0x1F is 31, name: 12:30 is 750, name: yes is true), so such a value is refused
# with a hint instead of being written as its digits.
TEXT_FIELDS = ['mac', 'ip', 'gateway', 'mask', 'module_ip', 'dip', 'name']


def text_refusal(where, value):
    """Why `value` cannot be the text of a text field, or None when it can (or is not given)."""
    if value is None or isinstance(value, string_types):
        return None
    return ('%s: %s is a %s, not text: YAML reads an unquoted 0x1F, 12:30 or yes as a number or a '
            'boolean; quote the value (name: "0x1F")' % (
                where, json.dumps(value), 'boolean' if isinstance(value, bool) else 'number'
                if isinstance(value, (int, float)) else type(value).__name__))

UART_KEYS = ['baud', 'data_bits', 'stop_bits', 'parity']


def number_text(value):
    """1.0 -> '1', 1.5 -> '1.5': stop bits as tovik-cli's list writes them."""
    if isinstance(value, float) and value.is_integer():
        return str(int(value))
    return str(value)


def uart_text(module, uart):
    """The uart option as tovik-cli's BAUD,DATA,STOP,PARITY."""
    if isinstance(uart, string_types):
        return uart
    if isinstance(uart, dict):
        missing = [k for k in UART_KEYS if uart.get(k) is None]
        unknown = sorted(set(uart) - set(UART_KEYS))
        if missing or unknown:
            module.fail_json(msg='uart: an object with the keys baud, data_bits, stop_bits and parity%s%s' % (
                '; missing: ' + ', '.join(missing) if missing else '',
                '; unknown: ' + ', '.join(unknown) if unknown else ''))
        return ','.join(number_text(uart[k]) for k in UART_KEYS)
    module.fail_json(msg='uart: give BAUD,DATA,STOP,PARITY (like 115200,8,1,None) or an object with '
                         'baud, data_bits, stop_bits and parity')


def model_text(module, model):
    """The model option as tovik-cli's --model takes it: a name (tovik-cli checks it)."""
    if isinstance(model, dict):
        model = model.get('name')
    if isinstance(model, bool) or model is None:
        module.fail_json(msg='model: give TCP_Server, TCP_Client, UDP or UDP_Server, or 0 to 3')
    text = str(model).strip()
    if text in ('0', '1', '2', '3'):
        return WORK_MODES[int(text)]
    return text


def who(obj):
    if 'serial' in obj:
        return 'serial %s' % obj['serial']
    return ' '.join(part for part in (obj.get('ip'), obj.get('mac')) if part)


def shown(value):
    return value if isinstance(value, string_types) else json.dumps(value, ensure_ascii=False, sort_keys=True)


def find_cli(module):
    """The path of tovik-cli on the managed host; fails the task with install advice without it."""
    given = module.params.get('executable')
    if given:
        if not os.path.isfile(given) or not os.access(given, os.X_OK):
            module.fail_json(msg='executable %s: no such executable file. %s' % (given, INSTALL_ADVICE))
        return given
    found = module.get_bin_path(CLI_NAME, required=False)
    if not found:
        module.fail_json(msg=INSTALL_ADVICE)
    return found


def common_options(params):
    """adapter, wait and timeout as tovik-cli options (NAME=VALUE, so a value never reads as an option)."""
    options = []
    for key in ('adapter', 'wait', 'timeout'):
        if params.get(key) is not None:
            options.append('--%s=%s' % (key, params[key]))
    return options


class CliRun(object):
    """One tovik-cli run: its command, exit status, the JSON it printed (None without) and its stderr."""

    def __init__(self, cmd, rc, out, err):
        self.cmd = cmd
        self.rc = rc
        self.err = err or ''
        self.results = None
        if out and out.strip():
            try:
                self.results = json.loads(out)
            except ValueError:
                self.results = None

    def reason(self):
        """Why the run failed, in tovik-cli's own words where it said any."""
        said = self.err.strip()
        if said:
            return said
        meaning = EXIT_MEANINGS.get(self.rc, 'ended with status %d' % self.rc)
        return 'tovik-cli: %s (exit status %d)' % (meaning, self.rc)

    def relay_warnings(self, module):
        """A run that went well says on standard error only what the user should know (two modules
        sharing an address, for one): each line becomes a warning of the task."""
        for line in self.err.splitlines():
            if line.strip():
                module.warn(line.strip())

    def facts(self):
        """What goes into a failure or a result beside the message."""
        return dict(cmd=self.cmd, rc=self.rc, stderr=self.err)


def run_cli(module, cli, args, quiet=True):
    """Runs tovik-cli with args plus --json and, where the command takes it, --quiet (no progress:
    standard error then holds only warnings and the reason of a failure)."""
    cmd = [cli] + list(args) + ['--json'] + (['--quiet'] if quiet else [])
    rc, out, err = module.run_command(cmd)
    return CliRun(cmd, rc, out, err)


def check_format(module, run, obj):
    """Fails the task when tovik-cli speaks another JSON format than this collection reads."""
    found = obj.get('format') if isinstance(obj, dict) else None
    if found is not None and found != JSON_FORMAT:
        module.fail_json(
            msg='tovik-cli prints JSON format %s; this collection reads format %d: install the '
                'tovik.modules collection of the same Tovik version as tovik-cli' % (found, JSON_FORMAT),
            **run.facts())
