# SPDX-License-Identifier: GPL-3.0-or-later
# fish completion for kestrelle-cli: commands, their options and the values
# of the options that take a fixed choice; file names elsewhere.

set -l commands name create ls show clip totp add edit rm search export passwd rename generate analyze import merge cp help
complete -c kestrelle-cli -f
complete -c kestrelle-cli -n "not __fish_seen_subcommand_from $commands" -l help -d 'show the usage'
complete -c kestrelle-cli -n "not __fish_seen_subcommand_from $commands" -a name -d 'print the profile name (no password asked)'
complete -c kestrelle-cli -n "not __fish_seen_subcommand_from $commands" -a create -d 'make a new, empty profile'
complete -c kestrelle-cli -n "not __fish_seen_subcommand_from $commands" -a ls -d 'list the items'
complete -c kestrelle-cli -n "not __fish_seen_subcommand_from $commands" -a show -d 'print the fields of the items'
complete -c kestrelle-cli -n "not __fish_seen_subcommand_from $commands" -a clip -d 'put a field of an item on the clipboard for a while'
complete -c kestrelle-cli -n "not __fish_seen_subcommand_from $commands" -a totp -d 'print the current one-time code of an item'
complete -c kestrelle-cli -n "not __fish_seen_subcommand_from $commands" -a add -d 'add an item'
complete -c kestrelle-cli -n "not __fish_seen_subcommand_from $commands" -a edit -d 'change fields of an item'
complete -c kestrelle-cli -n "not __fish_seen_subcommand_from $commands" -a rm -d 'remove items'
complete -c kestrelle-cli -n "not __fish_seen_subcommand_from $commands" -a search -d 'list the items that contain a text'
complete -c kestrelle-cli -n "not __fish_seen_subcommand_from $commands" -a export -d 'write the items in clear text to a file'
complete -c kestrelle-cli -n "not __fish_seen_subcommand_from $commands" -a passwd -d 'change the master password'
complete -c kestrelle-cli -n "not __fish_seen_subcommand_from $commands" -a rename -d 'change the profile name'
complete -c kestrelle-cli -n "not __fish_seen_subcommand_from $commands" -a generate -d 'print a generated password'
complete -c kestrelle-cli -n "not __fish_seen_subcommand_from $commands" -a analyze -d 'list empty, weak and reused passwords'
complete -c kestrelle-cli -n "not __fish_seen_subcommand_from $commands" -a import -d 'add the items of a CSV, JSON or KeePass XML file'
complete -c kestrelle-cli -n "not __fish_seen_subcommand_from $commands" -a merge -d 'add the items of another profile that this one lacks'
complete -c kestrelle-cli -n "not __fish_seen_subcommand_from $commands" -a cp -d 'copy items to another profile'
complete -c kestrelle-cli -n "not __fish_seen_subcommand_from $commands" -a help -d 'show the options of a command'
complete -c kestrelle-cli -n "__fish_seen_subcommand_from help" -a "$commands"

# Profiles and import sources are files.
complete -c kestrelle-cli -n "__fish_seen_subcommand_from name create ls show clip totp add edit rm search export passwd rename analyze import merge cp" -F

complete -c kestrelle-cli -n "__fish_seen_subcommand_from $commands" -l help -d 'show the options of the command'
complete -c kestrelle-cli -n "__fish_seen_subcommand_from ls show clip totp add edit rm search export passwd rename analyze import merge cp create" -l password-stdin -d 'read the master password from standard input'
complete -c kestrelle-cli -n "__fish_seen_subcommand_from add edit rm export passwd rename import merge cp" -l force -d 'save even without damaged parts of the file'
complete -c kestrelle-cli -n "__fish_seen_subcommand_from create passwd" -l allow-empty-password -d 'accept an empty master password'
complete -c kestrelle-cli -n "__fish_seen_subcommand_from create" -l name -r -d 'the profile name'
complete -c kestrelle-cli -n "__fish_seen_subcommand_from show ls search totp" -l json -d 'print JSON'
complete -c kestrelle-cli -n "__fish_seen_subcommand_from show" -s s -l show-protected -d 'print the passwords too'
complete -c kestrelle-cli -n "__fish_seen_subcommand_from show clip" -s a -l field -x -a "password user-name path-or-url description info" -d 'one field alone'
complete -c kestrelle-cli -n "__fish_seen_subcommand_from show clip totp rm" -l description -r -d 'the item with this description'
complete -c kestrelle-cli -n "__fish_seen_subcommand_from clip" -l timeout -r -d 'seconds before the clipboard is cleared'
complete -c kestrelle-cli -n "__fish_seen_subcommand_from totp" -l at -r -d 'the code at that time instead of now'
complete -c kestrelle-cli -n "__fish_seen_subcommand_from add edit" -l description -r -d 'the description'
complete -c kestrelle-cli -n "__fish_seen_subcommand_from add edit" -l user-name -r -d 'the user name'
complete -c kestrelle-cli -n "__fish_seen_subcommand_from add edit" -l path-or-url -r -d 'the program path or URL'
complete -c kestrelle-cli -n "__fish_seen_subcommand_from add edit" -l info -r -d 'the additional information'
complete -c kestrelle-cli -n "__fish_seen_subcommand_from add edit" -l secret-stdin -d 'read the item password from standard input'
complete -c kestrelle-cli -n "__fish_seen_subcommand_from add edit" -l generate -d 'a generated password'
complete -c kestrelle-cli -n "__fish_seen_subcommand_from add edit generate" -l min -r -d 'shortest length'
complete -c kestrelle-cli -n "__fish_seen_subcommand_from add edit generate" -l max -r -d 'longest length'
complete -c kestrelle-cli -n "__fish_seen_subcommand_from add edit generate" -l no-numerals -d 'no digits'
complete -c kestrelle-cli -n "__fish_seen_subcommand_from add edit generate" -l no-letters -d 'no letters'
complete -c kestrelle-cli -n "__fish_seen_subcommand_from add edit generate" -l no-other -d 'no other characters'
complete -c kestrelle-cli -n "__fish_seen_subcommand_from add edit generate" -l case -x -a "any upper lower" -d 'letter case'
complete -c kestrelle-cli -n "__fish_seen_subcommand_from search" -l in -x -a "description path user info" -d 'fields to search'
complete -c kestrelle-cli -n "__fish_seen_subcommand_from search" -l case-sensitive -d 'letter case must match'
complete -c kestrelle-cli -n "__fish_seen_subcommand_from export" -l layout -x -a "normal spreadsheet csv" -d 'the layout'
complete -c kestrelle-cli -n "__fish_seen_subcommand_from import" -l format -x -a "csv json xml" -d 'the kind of source'
complete -c kestrelle-cli -n "__fish_seen_subcommand_from import" -l keep-duplicates -d 'also add duplicates'
