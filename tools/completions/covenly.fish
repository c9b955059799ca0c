# fish completion for covenly

set -l commands pdf review-log check sample diff

complete -c covenly -f
complete -c covenly -n "not __fish_seen_subcommand_from $commands" -a pdf -d 'Build the agreement PDF'
complete -c covenly -n "not __fish_seen_subcommand_from $commands" -a review-log -d 'Build the review log PDF'
complete -c covenly -n "not __fish_seen_subcommand_from $commands" -a check -d 'Print the first validation problem'
complete -c covenly -n "not __fish_seen_subcommand_from $commands" -a sample -d 'Print the sample contract as JSON'
complete -c covenly -n "not __fish_seen_subcommand_from $commands" -a diff -d 'Print what changed between two contracts'
complete -c covenly -n "not __fish_seen_subcommand_from $commands" -l version -d 'Print the version'
complete -c covenly -s h -l help -d 'Print help'

complete -c covenly -n '__fish_seen_subcommand_from pdf review-log check diff' -k -a '(__fish_complete_suffix .json)'
complete -c covenly -n '__fish_seen_subcommand_from pdf review-log' -s o -l output -r -k -a '(__fish_complete_suffix .pdf)' -d 'Write the PDF to FILE, - for standard output'
complete -c covenly -n '__fish_seen_subcommand_from pdf review-log' -s d -l output-dir -r -a '(__fish_complete_directories)' -d 'Write one PDF per input into FOLDER'
complete -c covenly -n '__fish_seen_subcommand_from pdf review-log' -s j -l jobs -x -d 'Build N documents at once'
complete -c covenly -n '__fish_seen_subcommand_from pdf review-log' -l name-from-number -d 'Name each PDF after the contract number'
complete -c covenly -n '__fish_seen_subcommand_from pdf' -l draft -d 'Build even when the contract is invalid'
complete -c covenly -n '__fish_seen_subcommand_from sample' -l pretty -d 'Indented JSON'
complete -c covenly -n '__fish_seen_subcommand_from diff' -l version -x -d 'Take the older side from a saved version'
complete -c covenly -n '__fish_seen_subcommand_from diff' -s o -l output -r -k -a '(__fish_complete_suffix .pdf)' -d 'Write the changes PDF to FILE'
