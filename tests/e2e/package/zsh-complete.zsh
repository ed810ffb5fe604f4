# What zsh's completion offers for a command line, one candidate a line, as an interactive shell
# would list it: zsh-complete.zsh FUNCTION_FOLDER OUTPUT_FILE 'COMMAND LINE'
zmodload zsh/zpty
zpty z zsh -f -i
zpty -w z "fpath=($1 \$fpath); autoload -U compinit; compinit -u -D"
zpty -w z "compadd() { builtin compadd \"\$@\"; local -a a; builtin compadd -O a \"\$@\"; print -rl -- \$a >> $2; }"
zpty -w z "$3"$'\t'
zpty -w z $'\C-u''echo END''OFCAPTURE'
local line
while zpty -r z line; do [[ $line == *ENDOFCAPTURE* ]] && break; done
zpty -d z
