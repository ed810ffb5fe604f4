#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright (C) 2025 the Tovik developers
# SPDX-License-Identifier: Apache-2.0

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
---
module: segment_config
short_description: Give every converter module of a segment the values its plan asks, in one run
version_added: 1.19.0
description:
  - Applies a whole segment's plan with one C(tovik-cli write --plan) run on the segment's host,
    with one search, the modules worked on side by side, and the plan checked across its modules
    before anything is sent (one module IP for two modules, a row naming two modules).
  - Each module is read, only the fields whose value differs are set (each by its own set command),
    and the module is read back and compared. A module that holds every value gets no set command,
    so a second run changes nothing.
  - A module IP is checked before it is set, against what the run's search knows and what every
    module found says it holds. It is refused, and nothing is sent to that module, when another
    module on the segment answers from it, holds it or is given it (or did not say what it holds),
    when it is this host's own address, when it is 0.0.0.0, loopback, multicast, reserved or
    255.255.255.255, or the network or broadcast address of the module's mask. Whenever a write
    changes the module IP, mask or gateway, the three the module will hold are judged; a mask with
    gaps or of /0, /31 or /32, and a gateway of 0.0.0.0, outside the subnet, equal to the module IP
    or the subnet's network or broadcast address are refused too. I(allow_segment_conflict) lets
    the segment's conflicts through, never the address rules.
  - Results are returned per module, typed as C(tovik-cli --json) prints them. The task fails when
    a module failed, naming only those modules; the others are written all the same and reported
    in I(modules).
  - In check mode only the reads are sent (C(tovik-cli write --dry-run)); the address checks run
    all the same, so a refused module fails the check. In diff mode each module's differing fields
    are shown before and after.
author:
  - the Tovik developers (@tovik)
options:
  modules:
    description:
      - The plan, one entry per module. Each entry names its module by C(mac) (the module address,
        as a search lists it) or C(ip) (where the module answers now), and gives the values it
        should hold by the field names of C(tovik-cli)'s JSON, typed or as text, as the options of
        M(tovik.modules.module_config) take them (C(model), C(module_ip), C(uart) and the rest). A
        field left out, or null, is left as the module holds it. A field that holds text (mac, ip,
        an address, the name) takes text only; a value YAML reads as a number or a boolean (an
        unquoted 0x1F or 12:30) is refused, quote it.
      - One of I(modules) and I(plan) is required.
    type: list
    elements: dict
  plan:
    description:
      - The plan as a file on the segment host, CSV with a header of field names and a mac or ip
        column, or JSON as C(tovik-cli read --json) prints it (see C(man tovik-cli)).
    type: path
  encoding:
    description:
      - The encoding of I(plan) (C(tovik-cli write --encoding)). Without it a plan that is UTF-8
        throughout is read as UTF-8 and one that is GBK (CP936) throughout as GBK; a byte-order mark
        (UTF-8, or UTF-16 as a spreadsheet's "Unicode Text") decides by itself. A plan that mixes
        encodings, or is not the one named, fails naming its first line that does not read, with
        nothing sent.
    type: str
    choices: [utf-8, gbk]
  values:
    description:
      - Values for every module of the plan, by the same field names; a module's own value in the
        plan wins.
    type: dict
  allow_segment_conflict:
    description:
      - Set a module IP even where another module of the segment, or this host, answers from or
        holds it (C(tovik-cli --allow-segment-conflict)). The address rules still hold.
    type: bool
    default: false
extends_documentation_fragment:
  - tovik.modules.cli
attributes:
  check_mode:
    support: full
  diff_mode:
    support: full
notes:
  - A search never leaves its segment, so each segment has its own host in the inventory, and
    that host's plan lists the modules of its segment. The hosts of different segments run side by
    side.
seealso:
  - module: tovik.modules.module_config
  - module: tovik.modules.module_facts
'''

EXAMPLES = r'''
# Two segments end to end: the inventory, each segment's plan, the playbook and its runs.
#
# inventory.yml: one host per segment (each with tovik-cli installed), reached by SSH
#
#   segments:
#     hosts:
#       hall-a.example.net:
#         tovik_adapter: eth1
#       hall-b.example.net:
#         tovik_adapter: eth1
#     vars:
#       ansible_user: ops
#
# host_vars/hall-a.example.net.yml:
#
#   tovik_plan:
#     - {mac: "4E:17:00:00:00:0A", module_ip: 192.168.10.21, name: press-1}
#     - {mac: "4E:17:00:00:00:0B", module_ip: 192.168.10.22, name: press-2}
#
# host_vars/hall-b.example.net.yml:
#
#   tovik_plan:
#     - {mac: "4E:17:00:00:01:0A", module_ip: 192.168.20.21, name: oven-1}
#
# segments.yml (below), then:
#
#   ansible-playbook -i inventory.yml segments.yml --check --diff   # what would change; no set sent
#   ansible-playbook -i inventory.yml segments.yml --diff           # one search and one run per segment
#   ansible-playbook -i inventory.yml segments.yml                  # again: ok, nothing changed

- name: Every segment's converters as their plan says, one run per segment
  hosts: segments
  gather_facts: false
  tasks:
    - name: The segment's plan, with the values every converter shares
      tovik.modules.segment_config:
        modules: "{{ tovik_plan }}"
        values:
          model: TCP_Client
          dip: 10.20.0.5
          dport: 6000
        adapter: "{{ tovik_adapter }}"
      register: applied

    - name: What was written where
      ansible.builtin.debug:
        msg: "{{ applied.changed_modules }} changed, {{ applied.failed_modules }} failed"

# Other ways to give the plan, as tasks of the same play:

- name: The plan kept as a JSON file per segment on the control node
  tovik.modules.segment_config:
    modules: "{{ lookup('ansible.builtin.file', 'plans/' + inventory_hostname + '.json') | from_json }}"
    adapter: eth1

- name: A CSV plan already on the segment host (as tovik-cli read --csv saves it)
  tovik.modules.segment_config:
    plan: /srv/tovik/plan.csv
    adapter: eth1
'''

RETURN = r'''
modules:
  description:
    - One entry per module of the plan, in the plan's order, as C(tovik-cli) reports it.
    - C(module) names it (C(ip) and C(mac)); C(failed) and C(msg) say whether it failed and why;
      C(state) is what was done (C(written), C(unchanged), C(dry-run), C(partly written) or
      C(untouched)); C(changes) lists the fields that differed from the plan; C(before) and
      C(after) hold every value, typed as C(tovik-cli --json) prints them; C(written) the fields
      whose set command the module acknowledged, with the value sent; C(differences) the fields
      the module holds afterwards other than asked.
  returned: when tovik-cli worked on the modules
  type: list
  elements: dict
  sample:
    - module: {"ip": "192.168.10.21", "mac": "4E:17:00:00:00:0A"}
      failed: false
      state: written
      changes: [name]
      before: {"name": "line-0A"}
      after: {"name": "press-1"}
      written: {"name": "press-1"}
failed_modules:
  description: The modules that failed, each as C(IP MAC).
  returned: always
  type: list
  elements: str
  sample: ["192.168.10.22 4E:17:00:00:00:0B"]
changed_modules:
  description: The modules that were written (in check mode, that would be).
  returned: always
  type: list
  elements: str
cmd:
  description: The tovik-cli command that was run.
  returned: always
  type: list
  elements: str
'''

import json
import os
import tempfile

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.tovik.modules.plugins.module_utils.tovik_cli import (
    COMMON_ARGUMENT_SPEC, TEXT_FIELDS, VALUE_FIELDS, check_format, common_options, find_cli, model_text,
    run_cli, shown, text_refusal, uart_text, who)



def argument_spec():
    spec = dict(
        modules=dict(type='list', elements='dict'),
        plan=dict(type='path'),
        encoding=dict(type='str', choices=['utf-8', 'gbk']),
        values=dict(type='dict'),
        allow_segment_conflict=dict(type='bool', default=False),
    )
    spec.update(COMMON_ARGUMENT_SPEC)
    return spec


def unknown_fields(entry, allowed):
    return sorted(k for k in entry if k not in allowed)


def plan_json(module, entries):
    """The plan as tovik-cli reads it: one object per module, its values under params."""
    plan = []
    for n, entry in enumerate(entries, 1):
        unknown = unknown_fields(entry, ['mac', 'ip'] + VALUE_FIELDS)
        if unknown:
            module.fail_json(msg='modules entry %d: %s is no field; the fields are mac, ip, %s' % (
                n, ', '.join(unknown), ', '.join(VALUE_FIELDS)))
        for field in TEXT_FIELDS:
            why = text_refusal('modules entry %d: %s' % (n, field), entry.get(field))
            if why:
                module.fail_json(msg=why)
        if not entry.get('mac') and not entry.get('ip'):
            module.fail_json(msg='modules entry %d: give mac or ip' % n)
        row = dict((k, entry[k]) for k in ('mac', 'ip') if entry.get(k))
        row['params'] = dict((k, entry[k]) for k in VALUE_FIELDS if entry.get(k) is not None)
        plan.append(row)
    return plan


def option_text(module, field, value):
    """A shared value as tovik-cli's option takes it."""
    if field == 'dhcp' and isinstance(value, bool):
        return 'on' if value else 'off'
    if field == 'model':
        return model_text(module, value)
    if field == 'uart':
        return uart_text(module, value)
    if isinstance(value, (dict, list)):
        module.fail_json(msg='values: %s: not a value tovik-cli takes' % field)
    why = text_refusal('values: %s' % field, value) if field in TEXT_FIELDS else None
    if why:
        module.fail_json(msg=why)
    return str(value)


def shared_options(module, values):
    unknown = unknown_fields(values, VALUE_FIELDS)
    if unknown:
        module.fail_json(msg='values: %s is no field; the fields are %s' % (
            ', '.join(unknown), ', '.join(VALUE_FIELDS)))
    return ['--%s=%s' % (f.replace('_', '-'), option_text(module, f, values[f]))
            for f in VALUE_FIELDS if values.get(f) is not None]


def module_result(obj, check_mode):
    """One module's typed result, from tovik-cli's object for it."""
    changes = obj.get('changes') or []
    held = obj.get('params') or {}
    before, after = dict(held), dict(held)
    for change in changes:
        # A dry run's params are what the module holds; a write's the read-back. A module refused
        # before its sets has no params: its changes are what it holds and was asked.
        before[change['field']] = change['now']
        if check_mode or not held:
            after[change['field']] = change['asked']
    asked = dict((c['field'], c['asked']) for c in changes)
    written = dict((f, asked.get(f, after.get(f))) for f in obj.get('set') or [])
    fields = [c['field'] for c in changes]
    result = dict(
        module=dict(ip=obj.get('ip'), mac=obj.get('mac')),
        failed=not obj.get('ok'),
        state=obj.get('state'),
        changes=fields,
        before=before,
        after=after,
        written={} if check_mode else written,
        changed=(bool(fields) and obj.get('ok', False)) if check_mode else bool(written),
    )
    if obj.get('differences'):
        result['differences'] = obj['differences']
    if not obj.get('ok'):
        result['msg'] = failure_message(obj)
    return result


def failure_message(obj):
    if obj.get('error'):
        return obj['error']
    return '; '.join('%s: asked %s, module holds %s' % (
        d.get('field'), shown(d.get('asked')), shown(d.get('module'))) for d in obj.get('differences') or [])


def diff_of(obj, result):
    """The module's differing fields, one FIELD: VALUE line each, before and after."""
    def text(values):
        return ''.join('%s: %s\n' % (f, json.dumps(values.get(f), ensure_ascii=False, sort_keys=True))
                       for f in result['changes'])
    return dict(before_header=who(obj), after_header=who(obj),
                before=text(result['before']), after=text(result['after']))


def main():
    module = AnsibleModule(
        argument_spec=argument_spec(),
        mutually_exclusive=[('modules', 'plan')],
        required_one_of=[('modules', 'plan')],
        required_by={'encoding': 'plan'},
        supports_check_mode=True,
    )
    params = module.params
    cli = find_cli(module)
    args = ['write'] + shared_options(module, params.get('values') or {})
    plan_file = None
    if params.get('plan'):
        args.append('--plan=%s' % params['plan'])
        if params.get('encoding'):
            args.append('--encoding=%s' % params['encoding'])
    else:
        if not params['modules']:
            module.exit_json(changed=False, modules=[], failed_modules=[], changed_modules=[], cmd=[])
        fd, plan_file = tempfile.mkstemp(prefix='tovik-plan-', suffix='.json')
        with os.fdopen(fd, 'w') as f:
            json.dump(plan_json(module, params['modules']), f, ensure_ascii=False)
        args.append('--plan=%s' % plan_file)
    if params['allow_segment_conflict']:
        args.append('--allow-segment-conflict')
    args += common_options(params)
    if module.check_mode:
        args.append('--dry-run')
    try:
        run = run_cli(module, cli, args)
    finally:
        if plan_file:
            os.unlink(plan_file)

    objects = [o for o in run.results if isinstance(o, dict)] if isinstance(run.results, list) else []
    for obj in objects[:1]:
        check_format(module, run, obj)
    results = [module_result(obj, module.check_mode) for obj in objects]
    failed = [who(obj) for obj, r in zip(objects, results) if r['failed']]
    result = dict(run.facts())
    result.update(
        modules=results,
        failed_modules=failed,
        changed_modules=[who(obj) for obj, r in zip(objects, results) if r['changed']],
        changed=any(r['changed'] for r in results),
    )
    if module._diff:
        result['diff'] = [diff_of(obj, r) for obj, r in zip(objects, results) if r['changes']]

    if not objects:
        # The run failed as a whole (a bad plan, no module found, the port in use): nothing was sent.
        module.fail_json(msg=run.reason(), **result)
    if failed:
        reasons = ['%s: %s' % (who(obj), r['msg']) for obj, r in zip(objects, results) if r['failed']]
        module.fail_json(msg='%d of %d modules failed: %s' % (len(failed), len(results), '; '.join(reasons)),
                         **result)
    if run.rc != 0:
        # Every module went well, yet the run did not (its journal, an interruption): say why.
        module.fail_json(msg=run.reason(), **result)
    run.relay_warnings(module)
    module.exit_json(**result)


if __name__ == '__main__':
    main()
