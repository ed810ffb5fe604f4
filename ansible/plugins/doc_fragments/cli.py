# -*- coding: utf-8 -*-
# Copyright (C) 2025 the Tovik developers
# SPDX-License-Identifier: Apache-2.0

from __future__ import absolute_import, division, print_function

__metaclass__ = type


class ModuleDocFragment(object):
    # The options every module passes on to tovik-cli as they stand.
    DOCUMENTATION = r'''
options:
  adapter:
    description:
      - The network adapter whose segment is searched, as C(tovik-cli --adapter) takes it
        (interface name, description, IPv4 address or its line in the window's adapter list).
      - Without it, the host's first address is used, as the window does.
    type: str
  wait:
    description:
      - How long the search takes replies in, in milliseconds (0 to 600000; tovik-cli's default
        is 1000).
      - A search for named modules ends as soon as every one has answered.
    type: int
  timeout:
    description:
      - Longest wait for one chain (read-all, write, read-back) on one module, in milliseconds
        (1000 to 3600000; tovik-cli's default is 20000).
    type: int
  executable:
    description:
      - Path of C(tovik-cli) on the managed host.
      - Without it, C(tovik-cli) is looked for in C(PATH) and the usual sbin folders.
    type: path
requirements:
  # ansible-doc joins the items with commas: each is a phrase of its own, without a full stop.
  - C(tovik-cli) of the same Tovik version on the managed host, from the Debian package
    C(tovik-cli) for amd64, arm64 or armhf (it needs no desktop)
  - the right to bind UDP port 5000 on the managed host, with no other program holding it on the
    adapter used (the Tovik window, another tovik-cli run)
notes:
  - A module search is a broadcast and never leaves its segment, so each task runs on a host of
    the modules' own segment.
  - C(tovik-cli) runs with C(--json); only its JSON is read. Its words on standard error are the
    message of a failure, or the task's warnings when it went well.
'''
