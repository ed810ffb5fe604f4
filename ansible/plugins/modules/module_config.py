#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright (C) 2025 the Tovik developers
# SPDX-License-Identifier: Apache-2.0

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
---
module: module_config
short_description: Give a serial-to-Ethernet converter module the values it should hold
version_added: 1.19.0
description:
  - Reads one converter module with C(tovik-cli), sets only the fields whose value differs from
    what is asked (each by its own set command), reads the module back and compares.
  - Reports C(changed) only where a field differed; a module that holds every value gets no set
    command. Values are returned typed, as C(tovik-cli --json) prints them.
  - Fails, with C(tovik-cli)'s own reason, when the module is not found, does not answer, or holds
    afterwards a value other than the one asked for (it acknowledged the set but did not store it).
  - In check mode only the reads are sent (C(tovik-cli write --dry-run)), and C(changed) says what
    would change. In diff mode the before and after of each field that differs are shown.
  - Fields not given are left as the module holds them.
author:
  - the Tovik developers (@tovik)
options:
  mac:
    description:
      - The module address of the module, as a search lists it (any letter case).
      - One of I(mac), I(ip) and I(serial) is required.
      - Text; a value YAML reads as a number or a boolean (an unquoted 0x1F or 12:30) is
        refused; quote it.
    type: raw
  ip:
    description:
      - The IPv4 address the module answers from now (not the one to give it; that is I(module_ip)).
      - Text; a value YAML reads as a number or a boolean (an unquoted 0x1F or 12:30) is
        refused; quote it.
    type: raw
  serial:
    description:
      - Talk to the one module wired to this serial device of the host (for example
        C(/dev/ttyUSB0)) instead of searching over UDP. The module's CFG pin must be held low.
    type: path
  baud:
    description:
      - Baud rate of the serial device, with I(serial) only (tovik-cli's default is 115200).
    type: int
  model:
    description:
      - Work mode, by name C(TCP_Server), C(TCP_Client), C(UDP) or C(UDP_Server) (any letter case),
        or by its number, C(0) to C(3), or as the object C(tovik-cli --json) prints (its C(name)).
    type: raw
  gateway:
    description:
      - Gateway, a dotted IPv4 address.
      - Text; a value YAML reads as a number or a boolean (an unquoted 0x1F or 12:30) is
        refused; quote it.
    type: raw
  mask:
    description:
      - Subnet mask, a dotted IPv4 address.
      - Text; a value YAML reads as a number or a boolean (an unquoted 0x1F or 12:30) is
        refused; quote it.
    type: raw
  module_ip:
    description:
      - The module's own IPv4 address. Give each module its own.
      - It is refused, with nothing sent to the module, when another module that answers the
        search, or this host, has it, or when the mask makes it unusable (see
        M(tovik.modules.segment_config), which also checks the modules of a plan against each
        other).
      - Text; a value YAML reads as a number or a boolean (an unquoted 0x1F or 12:30) is
        refused; quote it.
    type: raw
  dip:
    description:
      - Destination IPv4 address.
      - Text; a value YAML reads as a number or a boolean (an unquoted 0x1F or 12:30) is
        refused; quote it.
    type: raw
  port:
    description:
      - Module port, 0 to 65535.
    type: int
  dport:
    description:
      - Destination port, 0 to 65535.
    type: int
  dhcp:
    description:
      - DHCP mode.
    type: bool
  name:
    description:
      - Device name, at most 15 bytes in CP936, the module's character set (a Chinese character
        takes two); no control characters.
      - Text; a value YAML reads as a number or a boolean (an unquoted 0x1F or 12:30) is
        refused; quote it.
    type: raw
  uart:
    description:
      - UART settings, as text C(BAUD,DATA,STOP,PARITY) (for example C(115200,8,1,None)) or as the
        object C(tovik-cli --json) prints, with the keys C(baud), C(data_bits), C(stop_bits) and
        C(parity).
      - Baud one of 110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600,
        115200, 128000, 256000, 460800; data bits 8 or 9; stop bits 0.5, 1, 1.5 or 2; parity None,
        Odd or Even.
      - Over I(serial) the host's port follows the module to its new baud rate.
    type: raw
extends_documentation_fragment:
  - tovik.modules.cli
attributes:
  check_mode:
    support: full
  diff_mode:
    support: full
notes:
  - Every value is checked by C(tovik-cli) before anything is sent; a bad one fails the task with
    its message and leaves the module as it was.
  - Tasks on one host for several modules run one after another (a loop); hosts of different
    segments run side by side.
seealso:
  - module: tovik.modules.module_facts
'''

EXAMPLES = r'''
- name: Every converter of this segment sends to the plant's collector
  tovik.modules.module_config:
    mac: "{{ item.mac }}"
    module_ip: "{{ item.ip }}"
    name: "{{ item.name }}"
    model: TCP_Client
    dip: 10.20.0.5
    dport: 6000
    adapter: eth1
  loop: "{{ converters }}"

- name: Serial settings given as tovik-cli's JSON prints them
  tovik.modules.module_config:
    ip: 192.168.1.21
    uart:
      baud: 9600
      data_bits: 8
      stop_bits: 1
      parity: None

- name: A module wired to the host's serial port
  tovik.modules.module_config:
    serial: /dev/ttyUSB0
    baud: 115200
    gateway: 192.168.1.1
'''

RETURN = r'''
module:
  description: Which module was worked on, as tovik-cli found it (C(ip) and C(mac), or C(serial)).
  returned: always
  type: dict
  sample: {"ip": "192.168.1.21", "mac": "4E:17:00:00:00:0A"}
state:
  description:
    - What tovik-cli did with the module, C(written), C(unchanged), C(dry-run), C(partly written)
      or C(untouched).
  returned: when the module was read
  type: str
  sample: written
changes:
  description: The fields whose value differed from what was asked (in check mode, those that would change).
  returned: when the module was read
  type: list
  elements: str
  sample: [model, dip]
before:
  description:
    - Every value the module held before, typed as C(tovik-cli --json) prints them (a string for an
      address or a text, a number for a port, a boolean for dhcp; model an object with name and
      number; uart an object with baud, data_bits, stop_bits and parity).
  returned: when the module was read
  type: dict
  sample:
    model: {"name": "TCP_Server", "number": 0}
    gateway: 192.168.1.1
    mask: 255.255.255.0
    module_ip: 192.168.1.21
    dip: 192.168.1.100
    port: 8080
    dport: 8080
    dhcp: false
    name: line-0A
    uart: {"baud": 115200, "data_bits": 8, "stop_bits": 1, "parity": "None"}
    mac: 4E:17:00:00:00:0A
    version: V1.0
after:
  description:
    - Every value the module holds afterwards, typed as I(before). After a write these are read
      back from the module; in check mode they are what it would hold.
  returned: when the module was read
  type: dict
  sample:
    model: {"name": "TCP_Client", "number": 1}
    dip: 10.20.0.5
written:
  description: The fields whose set command the module acknowledged, with the value sent. Empty in check mode.
  returned: when the module was read
  type: dict
  sample: {"model": {"name": "TCP_Client", "number": 1}, "dip": 10.20.0.5}
differences:
  description: Fields the module holds, after the write, other than asked (the reason of a failure).
  returned: when the read-back differs
  type: list
  elements: dict
  sample: [{"field": "gateway", "asked": "10.0.0.1", "module": "192.168.1.1"}]
fields:
  description:
    - What happened to each field asked, by field name, C(written) (set and read back as held),
      C(acknowledged) (the module said OK but the read-back failed), C(unchanged) (held already),
      C(refused) (the module answered the set with an error; never in I(written)), C(differs) (the
      module holds something else) or C(not sent).
  returned: when the module was written or a write was tried
  type: dict
  sample: {"dip": "refused", "port": "written"}
changed_elsewhere:
  description:
    - Fields not asked that someone else (another PC) changed during the write, with the value
      before and after. A notice (also given as a warning) that fails nothing.
  returned: when there are some
  type: list
  elements: dict
  sample: [{"field": "dport", "before": 8000, "module": 8001}]
interrupted:
  description: The write was cut short by a stop; I(state) says how far it went.
  returned: when it was
  type: bool
cmd:
  description: The tovik-cli command that was run.
  returned: always
  type: list
  elements: str
  sample: ["/usr/bin/tovik-cli", "write", "--mac=4E:17:00:00:00:0A", "--dip=10.20.0.5", "--json", "--quiet"]
'''

import json

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.tovik.modules.plugins.module_utils.tovik_cli import (
    COMMON_ARGUMENT_SPEC, TEXT_FIELDS, VALUE_FIELDS, check_format, common_options, find_cli, model_text,
    run_cli, shown, text_refusal, uart_text, who)



def argument_spec():
    spec = dict(
        mac=dict(type='raw'),
        ip=dict(type='raw'),
        serial=dict(type='path'),
        baud=dict(type='int'),
        model=dict(type='raw'),
        gateway=dict(type='raw'),
        mask=dict(type='raw'),
        module_ip=dict(type='raw'),
        dip=dict(type='raw'),
        port=dict(type='int'),
        dport=dict(type='int'),
        dhcp=dict(type='bool'),
        name=dict(type='raw'),
        uart=dict(type='raw'),
    )
    spec.update(COMMON_ARGUMENT_SPEC)
    return spec


def value_options(module):
    """The values asked for, as tovik-cli write options."""
    params = module.params
    options = []
    for field in VALUE_FIELDS:
        value = params.get(field)
        if value is None:
            continue
        if field == 'model':
            value = model_text(module, value)
        elif field == 'dhcp':
            value = 'on' if value else 'off'
        elif field == 'uart':
            value = uart_text(module, value)
        options.append('--%s=%s' % (field.replace('_', '-'), value))
    return options


def target_options(params):
    if params.get('serial'):
        options = ['--serial=%s' % params['serial']]
        if params.get('baud') is not None:
            options.append('--baud=%d' % params['baud'])
        return options
    if params.get('mac'):
        return ['--mac=%s' % params['mac']]
    return ['--ip=%s' % params['ip']]


def module_of(obj):
    if 'serial' in obj:
        return dict(serial=obj['serial'])
    return dict(ip=obj.get('ip'), mac=obj.get('mac'))


def outcome(obj, check_mode):
    """before, after, written, changes and the diff, from tovik-cli's object for the module."""
    changes = obj.get('changes') or []
    held = obj.get('params') or {}
    before = dict(held)
    after = dict(held)
    for change in changes:
        # In a dry run params is what the module holds; after a write it is the read-back.
        if check_mode:
            after[change['field']] = change['asked']
        else:
            before[change['field']] = change['now']
    asked = dict((c['field'], c['asked']) for c in changes)
    written = dict((field, asked.get(field, after.get(field))) for field in obj.get('set') or [])
    fields = [c['field'] for c in changes]
    result = dict(
        module=module_of(obj),
        state=obj.get('state'),
        changes=fields,
        before=before,
        after=after,
        written={} if check_mode else written,
        changed=bool(fields) if check_mode else bool(written),
        diff=dict(
            before_header=who(obj),
            after_header=who(obj),
            before=diff_text(fields, before),
            after=diff_text(fields, after),
        ),
    )
    if obj.get('differences'):
        result['differences'] = obj['differences']
    # What happened to each field asked (written, acknowledged, unchanged, refused, differs, not
    # sent), and the fields someone else changed meanwhile (a notice, never a failure).
    if obj.get('fields'):
        result['fields'] = dict((f['field'], f['state']) for f in obj['fields'])
    if obj.get('changed_elsewhere'):
        result['changed_elsewhere'] = obj['changed_elsewhere']
    if obj.get('interrupted'):
        result['interrupted'] = True
    return result


def diff_text(fields, values):
    """One line per field, FIELD: VALUE, the value as JSON with its characters as they are (a
    device name in Chinese stays readable), in the order tovik-cli lists the fields."""
    return ''.join('%s: %s\n' % (f, json.dumps(values.get(f), ensure_ascii=False, sort_keys=True))
                   for f in fields)


def failure_message(run, obj):
    """tovik-cli's reason: its error for the module, the fields the module holds otherwise, or what
    it said on standard error."""
    refused = [f['field'] for f in (obj or {}).get('fields') or [] if f.get('state') == 'refused']
    if obj and obj.get('error'):
        return '%s: %s%s' % (who(obj), obj['error'],
                             '; refused by the module: %s' % ', '.join(refused) if refused else '')
    if obj and obj.get('differences'):
        return '; '.join('%s: %s: asked %s, module holds %s' % (
            who(obj), d.get('field'), shown(d.get('asked')), shown(d.get('module')))
            for d in obj['differences'])
    return run.reason()


def main():
    module = AnsibleModule(
        argument_spec=argument_spec(),
        mutually_exclusive=[('mac', 'ip', 'serial'), ('serial', 'adapter'), ('serial', 'wait')],
        required_one_of=[('mac', 'ip', 'serial')],
        required_by=dict(baud='serial'),
        supports_check_mode=True,
    )
    for field in TEXT_FIELDS:
        why = text_refusal(field, module.params.get(field))
        if why:
            module.fail_json(msg=why)
    values = value_options(module)
    if not values:
        module.fail_json(msg='no value given: set at least one of %s' % ', '.join(VALUE_FIELDS))

    cli = find_cli(module)
    args = ['write'] + target_options(module.params) + values + common_options(module.params)
    if module.check_mode:
        args.append('--dry-run')
    run = run_cli(module, cli, args)

    results = run.results if isinstance(run.results, list) else []
    obj = results[0] if len(results) == 1 and isinstance(results[0], dict) else None
    if obj is not None:
        check_format(module, run, obj)

    result = dict(run.facts())
    if obj is not None and obj.get('state'):
        result.update(outcome(obj, module.check_mode))
    elif obj is not None:
        result['module'] = module_of(obj)
    if not module._diff:
        result.pop('diff', None)

    if run.rc != 0 or obj is None or not obj.get('ok'):
        result.setdefault('changed', False)
        module.fail_json(msg=failure_message(run, obj), **result)
    run.relay_warnings(module)
    for change in result.get('changed_elsewhere') or []:
        module.warn('%s: %s was changed elsewhere during the write: %s -> %s (not asked)' % (
            who(obj), change.get('field'), shown(change.get('before')), shown(change.get('module'))))
    module.exit_json(**result)


if __name__ == '__main__':
    main()
