#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright (C) 2025 the Tovik developers
# SPDX-License-Identifier: Apache-2.0

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
---
module: module_facts
short_description: The converter modules a search finds on the host's segment, with their values
version_added: 1.19.0
description:
  - Searches the host's network segment with C(tovik-cli) and reads every module that answers,
    for inventories and reports.
  - Each module's values are typed, as C(tovik-cli read --json) prints them.
  - A module that answers the search but not the read is listed with C(ok) false and its error,
    and a warning names it; the task still succeeds. No module found is an empty list.
author:
  - the Tovik developers (@tovik)
options:
  read:
    description:
      - Read every module found. With C(false) only the search runs, and each module is listed with
        its C(ip) and C(mac).
    type: bool
    default: true
extends_documentation_fragment:
  - tovik.modules.cli
attributes:
  check_mode:
    support: full
    details: It only reads, so it runs in check mode as well.
  diff_mode:
    support: none
  facts:
    support: full
seealso:
  - module: tovik.modules.module_config
'''

EXAMPLES = r'''
- name: What every segment holds
  tovik.modules.module_facts:
    adapter: eth1

- name: Modules whose destination is not the collector
  ansible.builtin.debug:
    msg: "{{ item.mac }} sends to {{ item.params.dip }}"
  loop: "{{ tovik_modules | selectattr('ok') | rejectattr('params.dip', 'equalto', '10.20.0.5') }}"

- name: Only the search, no read
  tovik.modules.module_facts:
    read: false
    wait: 3000
'''

RETURN = r'''
modules:
  description: The modules found, in the order their answers arrived.
  returned: always
  type: list
  elements: dict
  contains:
    ip:
      description: The address the module answered from.
      type: str
      sample: 192.168.1.21
    mac:
      description: The module address.
      type: str
      sample: 4E:17:00:00:00:0A
    ok:
      description: Whether the module was read (with I(read)).
      type: bool
      sample: true
    error:
      description: Why the module could not be read.
      type: str
      returned: when I(ok) is false
      sample: "应答超时"
    params:
      description:
        - Every value the module holds (with I(read)); a string for an address or a text, a number
          for a port, a boolean for dhcp; model an object with name and number; uart an object with
          baud, data_bits, stop_bits and parity.
      type: dict
      sample: {"model": {"name": "TCP_Client", "number": 1}, "dip": 10.20.0.5, "port": 8080}
ansible_facts:
  description: The same list, as the host's fact C(tovik_modules).
  returned: always
  type: dict
  contains:
    tovik_modules:
      description: The modules found, as I(modules).
      type: list
      elements: dict
cmd:
  description: The tovik-cli command that was run.
  returned: always
  type: list
  elements: str
  sample: ["/usr/bin/tovik-cli", "read", "--all", "--adapter=eth1", "--json", "--quiet"]
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.tovik.modules.plugins.module_utils.tovik_cli import (
    COMMON_ARGUMENT_SPEC, check_format, common_options, find_cli, run_cli)

NO_MODULE = 3
NOT_ANSWERING = 4


def listed(obj, read):
    entry = dict(ip=obj.get('ip'), mac=obj.get('mac'))
    if read:
        entry['ok'] = bool(obj.get('ok'))
        if obj.get('error'):
            entry['error'] = obj['error']
        entry['params'] = obj.get('params')
    return entry


def main():
    spec = dict(read=dict(type='bool', default=True))
    spec.update(COMMON_ARGUMENT_SPEC)
    module = AnsibleModule(argument_spec=spec, supports_check_mode=True)
    read = module.params['read']

    cli = find_cli(module)
    options = common_options(module.params)
    if read:
        run = run_cli(module, cli, ['read', '--all'] + options)
    else:
        # A search has no chain to time and no progress to silence.
        run = run_cli(module, cli, ['search'] + [o for o in options if not o.startswith('--timeout=')],
                      quiet=False)

    # None found and some not read are findings about the segment, not failures of the task.
    if run.rc == NO_MODULE and run.results is None:
        run.results = []
    tolerated = (0, NO_MODULE, NOT_ANSWERING) if read else (0, NO_MODULE)
    if run.rc not in tolerated or not isinstance(run.results, list):
        module.fail_json(msg=run.reason(), **run.facts())
    for obj in run.results:
        check_format(module, run, obj)
    modules = [listed(obj, read) for obj in run.results]
    for entry in modules:
        if read and not entry['ok']:
            module.warn('%s %s: %s' % (entry['ip'], entry['mac'], entry.get('error', 'not read')))

    if run.rc == 0:
        run.relay_warnings(module)
    result = run.facts()
    module.exit_json(changed=False, modules=modules, ansible_facts=dict(tovik_modules=modules), **result)


if __name__ == '__main__':
    main()
